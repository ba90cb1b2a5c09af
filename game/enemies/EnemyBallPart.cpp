/*
 * Moves a body part between three states and lets each state's OnEnter do the work. A broken limb
 * or a tearing pull enters Detached, which frees the body, raises onDetached, starts the colour
 * and scale tweens and schedules the same break for the linked parts. A tearing pull also joins
 * the part to its plunger until the pull ends or the part is reset. Awake must run first: it finds
 * the body and settings the rest relies on and saves the pose that OnReset restores.
 */
#include "game/enemies/EnemyBallPart.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/enemies/Enemy.h"
#include "game/flow/GameSettings.h"
#include "game/player/Plunger.h"
#include "game/player/PlungersMagazine.h"

namespace Vandrel {

namespace {

// How long a torn-off part flashes and how long the near-player tint takes.
constexpr float kColorChangeTime = 0.25f;

}  // namespace

EnemyBallPart::EnemyBallPart()
    : stateAttached(std::make_unique<EnemyBallPartStateAttached>(*this)),
      stateDetached(std::make_unique<EnemyBallPartStateDetached>(*this)),
      stateNearPlayer(std::make_unique<EnemyBallPartStateNearPlayer>(*this)) {}

EnemyBallPart::~EnemyBallPart() = default;

void EnemyBallPart::Awake() {
    body = GetComponent<Engine::Rigidbody>();
    // Later code uses the body without a null check, so a part lacking one has to fail here. The
    // enemy may be missing; its users check.
    if (!body) throw Engine::MissingKeyError("EnemyBallPart '" + name() + "' needs a Rigidbody on its object");
    enemy = GetComponentInParent<Enemy>(true);
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    SaveTransform();
}

void EnemyBallPart::ChangeState(EnemyBallPartState& state) { stateMachine.ChangeState(&state); }

void EnemyBallPart::SaveTransform() {
    parent = transform().parent();
    localPosition = transform().localPosition();
    localRotation = transform().localRotation();
}

void EnemyBallPart::RestoreTransform() {
    // The parent comes first because the saved position and rotation are relative to it. Scale is
    // not saved: it is set to 1, which undoes the shrink to 0.
    transform().SetParent(parent.Get(), false);
    transform().SetLocalPosition(localPosition);
    transform().SetLocalRotation(localRotation);
    transform().SetLocalScale(glm::vec3(1.0f));
}

void EnemyBallPart::OnReset() {
    // Pending sequences go first: a delayed break left from the last life would otherwise detach
    // linked parts in the new one.
    KillSequences(false);
    LetGoOfPlunger();
    body->SetIsKinematic(true);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    RestoreTransform();
    if (Enemy* owner = enemy.Get()) SetModelColor(owner->GetStartColor());
    ChangeState(*stateAttached);
}

void EnemyBallPart::OnLimbBroken() { ChangeState(*stateDetached); }

void EnemyBallPart::OnNearPlayerKill() { ChangeState(*stateNearPlayer); }

void EnemyBallPart::OnPlangerSucked(Plunger& plunger) {
    if (Enemy* owner = enemy.Get()) owner->OnHitByPlunger(plunger);
}

void EnemyBallPart::OnStartPullByPlunger(Plunger& plunger) {
    const PlungersMagazine* magazine = plunger.GetPlungersMagazine();
    OnPullStarting(plunger, magazine && magazine->IsAnyPlungersSuckedToBarrel());
}

void EnemyBallPart::OnPullStarting(Plunger& plunger, bool magazineOnDraggedTarget) {
    if (Enemy* owner = enemy.Get()) owner->OnPulledByPlunger(plunger);
    // A barrel plunger of the same magazine is dragged to this part instead of tearing it off.
    if (magazineOnDraggedTarget) return;
    // Detaching comes before the join: a joint could not move the body until OnEnter makes it
    // non-kinematic.
    ChangeState(*stateDetached);
    // Whatever the partner plunger holds (a wall, another part) is where this part goes.
    JoinToPlunger(plunger);
}

void EnemyBallPart::JoinToPlunger(Plunger& plunger) {
    LetGoOfPlunger();
    Engine::Rigidbody* plungerBody = plunger.body.Get();
    if (!plungerBody) return;
    auto& fixed = gameObject().AddComponent<Engine::FixedJoint>();
    fixed.SetConnectedBody(plungerBody);
    fixed.SetEnablePreprocessing(false);
    joint = &fixed;
}

void EnemyBallPart::LetGoOfPlunger() {
    if (Engine::FixedJoint* fixed = joint.Get()) {
        fixed->SetEnabled(false);
        Engine::GameObject::Destroy(fixed);
    }
    joint = nullptr;
}

void EnemyBallPart::SetModelColor(const glm::vec4& color) {
    if (Korvask::Core::Base* visual = model.Get()) visual->SetColor(color);
}

Engine::TweenHandle EnemyBallPart::ModelColor(const glm::vec4& color, float duration) {
    if (Korvask::Core::Base* visual = model.Get()) return visual->Color(color, duration);
    // Without a model a plain wait stands in for the tween, so the sequence keeps its length.
    return Delay(duration);
}

void EnemyBallPart::Animate() {
    SetModelColor(settings->enemyDetachColor);
    const glm::vec4 startColor = enemy ? enemy->GetStartColor() : glm::vec4(1.0f);
    // Two sequences run side by side: the colour fades back over 0.25 s while the shrink waits out
    // enemyBallDeathDelay.
    Sequence({ModelColor(startColor, kColorChangeTime)});
    Engine::TweenHandle shrink = Scale(0.0f, settings->enemyBallDeathScaleTime);
    shrink->SetEase(Engine::Ease::InSine);
    Sequence({Delay(settings->enemyBallDeathDelay), shrink});
}

void EnemyBallPart::DetachConnections() {
    // The break spreads one link per delay. If the middle part of a chain comes off at time 0, its
    // two neighbours follow after one enemyKillAnimationDelay and their own neighbours after two.
    // Each neighbour also calls back to the part that broke it, which is already detached and
    // ignores the call.
    Sequence({Delay(settings->enemyKillAnimationDelay), OnFinish([this] {
                  if (EnemyBallPart* p = parentPart.Get()) p->OnLimbBroken();
                  if (EnemyBallPart* c = childPart.Get()) c->OnLimbBroken();
                  // A copy: a broken part may not change this list, but stay safe if it does.
                  const std::vector<Engine::Ref<EnemyBallPart>> limbs = childLimbsParts;
                  for (const Engine::Ref<EnemyBallPart>& limb : limbs) {
                      if (EnemyBallPart* l = limb.Get()) l->OnLimbBroken();
                  }
              })});
}

void EnemyBallPart::EnemyBallPartStateDetached::OnEnter() {
    host.Unparent();
    host.body->SetIsKinematic(false);
    host.onDetached.Call();
    Engine::Audio::Trigger(kTornOffMoment);
    host.Animate();
    host.DetachConnections();
}

void EnemyBallPart::EnemyBallPartStateNearPlayer::OnEnter() {
    host.Sequence({host.ModelColor(host.settings->enemyNearPlayerColor, kColorChangeTime)});
}

}  // namespace Vandrel
