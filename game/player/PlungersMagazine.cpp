/*
 * Runs a set of plungers through one round: reset into the gun's sockets, shots, a joint pull, and
 * return to the pool. Plungers move from the waiting queue to the shot list, which the pull, the
 * wall marking and the hiding all walk. A pull starts when a plunger sticks with none left
 * waiting, or when one flies out of the zone. Timed sequences then hand the magazine back.
 */
#include "game/player/PlungersMagazine.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/flow/GameSettings.h"
#include "game/player/KillCause.h"
#include "game/player/Plunger.h"
#include "game/player/PlungerGun.h"
#include "game/player/PlungerRope.h"
#include "game/player/PlungersMagazinePool.h"

namespace Vandrel {

void PlungersMagazine::Awake() {
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
}

void PlungersMagazine::SetPlungerGun(PlungerGun* gun) { plungerGun = gun; }

// The gun must be set first, since it is used here unchecked. Every plunger needs a socket:
// GetPlungerPosition throws past the last one.
void PlungersMagazine::OnReset() {
    canShoot = true;
    availablePlungers.clear();
    shootedPlungers.clear();
    PlungerGun& gun = *plungerGun;
    for (size_t i = 0; i < plungers.size(); ++i) {
        Plunger& plunger = *plungers[i];
        plunger.OnReset(gun.GetPlungerPosition(static_cast<int>(i)), *this);
        availablePlungers.push_back(&plunger);
    }
    if (PlungerRope* r = rope.Get()) {
        r->OnReset();
        // Hiding follows the reset, so the rope is laid out afresh but stays undrawn until the
        // first shot.
        r->OnHide();
    }
}

void PlungersMagazine::Shoot(const glm::vec3& shootPoint) {
    if (availablePlungers.empty()) return;
    // Copies the Ref, because pop_front destroys the queue's own element.
    Engine::Ref<Plunger> next = availablePlungers.front();
    availablePlungers.pop_front();
    shootedPlungers.push_back(next);
    next->Shoot(shootPoint);
    if (PlungerRope* r = rope.Get()) r->OnShow();
    // The last plunger is out: the gun moves on while this magazine finishes by itself.
    if (availablePlungers.empty()) {
        if (PlungerGun* gun = plungerGun.Get()) gun->UpdatePlungersMagazine();
    }
}

void PlungersMagazine::OnPlungerSucked() {
    // With two plungers, the first to stick while the second still waits only holds on.
    if (availablePlungers.empty()) Pull();
}

void PlungersMagazine::Pull() {
    canShoot = false;
    Engine::Audio::Trigger(kPullMoment);
    // Waiting plungers join the shot list so that they get the pull order too and OnReturned hides
    // them.
    for (const Engine::Ref<Plunger>& waiting : availablePlungers) shootedPlungers.push_back(waiting);
    // Covers the whole pull from wait to shrink: 0.3, 0.5 and 0.2 seconds would return the
    // magazine after 1.0.
    const float total =
        settings->plungerRopePrePullTime + settings->plungerRopePullTime + settings->plungerPullScaleTime;
    MarkWallKills(total);
    if (PlungerRope* r = rope.Get()) r->Pull();
    for (const Engine::Ref<Plunger>& plunger : shootedPlungers) {
        if (Plunger* p = plunger.Get()) p->Pull();
    }
    Sequence({Delay(total), OnFinish([this] { PlungersMagazinePool::Return(*this); })});
}

// One miss ends the round even with plungers unfired. Pull has already closed this magazine to
// shots, and the gun gets a fresh one after the pre-pull wait.
void PlungersMagazine::OnPlungerOutOfZone() {
    Pull();
    Sequence({Delay(settings->plungerRopePrePullTime), OnFinish([this] {
                  if (PlungerGun* gun = plungerGun.Get()) gun->UpdatePlungersMagazine();
              })});
}

void PlungersMagazine::MarkWallKills(float pullSeconds) const {
    const bool towardWall = std::any_of(shootedPlungers.begin(), shootedPlungers.end(),
                                        [](const Engine::Ref<Plunger>& p) { return p && p->IsSuckedToWall(); });
    if (!towardWall) return;
    for (const Engine::Ref<Plunger>& plunger : shootedPlungers) {
        IPlungerInteractable* target = plunger ? plunger->GetPullable() : nullptr;
        // Passes over plungers holding nothing and targets a pull doesn't tear off.
        if (!target || !target->IsTornOffByPulls()) continue;
        const EnemyBallPart* part = target->gameObject().GetComponent<EnemyBallPart>();
        // The parts torn loose break their neighbours off one after another: a second
        // past the pull still counts as the wall's.
        if (const Enemy* enemy = part ? part->GetEnemy() : nullptr)
            KillCause::Mark(*enemy, KillKind::Wall, pullSeconds + 1.0f);
    }
}

bool PlungersMagazine::IsAnyPlungersSuckedToBarrel() const {
    for (const Engine::Ref<Plunger>& plunger : shootedPlungers) {
        if (plunger && plunger->IsSuckedToBarrel()) return true;
    }
    return false;
}

void PlungersMagazine::OnReturned() {
    // Cancels the steps Pull and OnPlungerOutOfZone scheduled, so a magazine returned early isn't
    // returned again by its old timer.
    KillSequences(false);
    if (PlungerRope* r = rope.Get()) r->OnHide();
    for (const Engine::Ref<Plunger>& plunger : shootedPlungers) {
        if (Plunger* p = plunger.Get()) p->OnHide();
    }
}

}  // namespace Vandrel
