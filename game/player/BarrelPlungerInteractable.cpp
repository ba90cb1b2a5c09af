/*
 * Switches the barrel between loose and frozen as a plunger sticks, pulls and lets go, and turns
 * its first touch of an attached enemy part into an explosion. The magazine remembered at the
 * stick is what the explosion later sends back to its pool, while the joint lives only from the
 * start of a pull to its end.
 */
#include "game/player/BarrelPlungerInteractable.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/player/BarrelExplosionParticle.h"
#include "game/player/HitFeedback.h"
#include "game/player/KillCause.h"
#include "game/player/Plunger.h"
#include "game/player/PlungersMagazine.h"
#include "game/player/PlungersMagazinePool.h"

namespace Vandrel {

using Korvask::Events;

void BarrelPlungerInteractable::Awake() {
    SetRigidbodyKinematic(false);
    subscriptions.Add(Events::PreReset, this, &BarrelPlungerInteractable::OnPreReset);
}

void BarrelPlungerInteractable::OnPlangerSucked(Plunger& plunger) {
    SetRigidbodyKinematic(true);
    plungersMagazine = plunger.GetPlungersMagazine();
    Engine::Audio::Trigger(kStuckMoment);
}

void BarrelPlungerInteractable::OnStartPullByPlunger(Plunger& plunger) {
    // The freeze from the stick has to end here, since a kinematic body would not follow the
    // joint.
    SetRigidbodyKinematic(false);
    auto& fixed = gameObject().AddComponent<Engine::FixedJoint>();
    fixed.SetConnectedBody(plunger.body.Get());
    fixed.SetEnablePreprocessing(false);
    joint = &fixed;
}

void BarrelPlungerInteractable::OnFinishPullByPlunger(Plunger&) {
    // Without a joint, as when no pull was started, this does nothing; clearing the reference
    // makes a repeated call harmless too.
    if (Engine::FixedJoint* fixed = joint.Get()) {
        fixed->SetEnabled(false);
        Engine::GameObject::Destroy(fixed);
    }
    joint = nullptr;
}

void BarrelPlungerInteractable::OnPreReset() { Engine::GameObject::Destroy(&gameObject()); }

void BarrelPlungerInteractable::OnCollisionEnter(const Engine::Collision& collision) {
    if (!collision.gameObject) return;
    EnemyBallPart* part = collision.gameObject->GetComponent<EnemyBallPart>();
    // Scenery and broken-off limbs do not set the barrel off, so it can roll among them and still
    // explode later.
    if (!part || part->IsDetached()) return;
    Enemy* enemy = part->GetEnemy();
    if (!enemy) return;
    // One enemy has several parts that may touch the barrel; contacts after the first stop here,
    // so the effects and the kill are not repeated.
    if (std::find(killedEnemies.begin(), killedEnemies.end(), enemy) != killedEnemies.end()) return;

    killedEnemies.push_back(enemy);
    // A collision reported without contact points places the blast at the barrel's own position.
    const glm::vec3 point =
        collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    // Told before the kill, so the kill reads as the barrel's.
    if (HitFeedback* feedback = HitFeedback::Current())
        feedback->OnBarrelExploded(point, EnemiesManager::StageOf(enemy));
    // The cause is marked before the head breaks, because HitFeedback reads it when the kill is
    // announced to choose its word.
    KillCause::Mark(*enemy, KillKind::Barrel, 0.0f);
    if (EnemyBallPart* head = enemy->head.Get()) head->OnLimbBroken();

    Korvask::Pool::PoolsManager::RetrieveElement<BarrelExplosionParticle>(
        [point](BarrelExplosionParticle& effect) { effect.transform().SetPosition(point); });
    Engine::Audio::Trigger(kExplodedMoment);

    // Empty when no plunger ever stuck, as with a barrel that simply fell on an enemy; the
    // explosion then has nothing to recall.
    if (PlungersMagazine* magazine = plungersMagazine.Get()) PlungersMagazinePool::Return(*magazine);
    Engine::GameObject::Destroy(&gameObject());
}

}  // namespace Vandrel
