#include "game/ui/Tutorial.h"

#include <spdlog/spdlog.h>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/events/Events.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/player/TotorialBarrelStage2.h"
#include "game/player/TutorialWallStage1.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UiTweens.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

namespace {

// A missing part raises an error naming the part and the zero-based stage, so bad level data is
// reported before a null pointer is used.
Engine::Transform& PartTransform(Engine::Component* part, const char* what, int stage) {
    if (!part) {
        throw Engine::NullReferenceError(std::string("Tutorial: the enemy at stage ") + std::to_string(stage) +
                                         " has no " + what);
    }
    return part->transform();
}

Engine::Transform& ShootPoint(Engine::Transform* point, const char* owner) {
    if (!point) throw Engine::NullReferenceError(std::string("Tutorial: the level has no ") + owner + " shoot point");
    return *point;
}

}  // namespace

// The stage pattern

void Tutorial::TutorialStageState::OnEnter() {
    // The state objects are reused. With a count of 1 left from an interrupted visit, the next
    // first shot would skip SecondStep and go straight to idle.
    shootCount = 0;
    FirstStep();
}

// Runs however the state is left: second shot, reset or next stage. Deactivating the marker also
// ends its tracking routine.
void Tutorial::TutorialStageState::OnExit() {
    host.HideHint();
    host.HideShootUI();
}

void Tutorial::TutorialStageState::OnPlungerShoot() {
    // The test sees the count before the increment: 0 on the first shot runs SecondStep, 1 on the
    // second leads to idle, where a third does nothing.
    if (shootCount++ == 0) {
        SecondStep();
    } else {
        host.ChangeState(&host.stateIdle);
    }
}

void Tutorial::TutorialStateStage1::FirstStep() {
    host.ShowHint("SHOOT AT HEAD");
    host.ShowShootUI();
    host.ShootUITrackPosition(&PartTransform(EnemyOnStage(0, 0).head.Get(), "head", 0));
}

void Tutorial::TutorialStateStage1::SecondStep() {
    // Changes the words alone, so the pulse begun by ShowHint goes on without a new fade-in.
    host.SetHintText("SHOOT AT WALL");
    host.ShootUITrackPosition(&ShootPoint(TutorialWallStage1::GetShootPoint(), "TutorialWallStage1"));
}

void Tutorial::TutorialStateStage2::FirstStep() {
    host.ShowHint("SHOOT AT BODY");
    host.ShowShootUI();
    host.ShootUITrackPosition(&PartTransform(EnemyOnStage(1, 0).body.Get(), "body", 1));
}

void Tutorial::TutorialStateStage2::SecondStep() {
    host.SetHintText("SHOOT AT BARREL");
    host.ShootUITrackPosition(&ShootPoint(TotorialBarrelStage2::GetShootPoint(), "TotorialBarrelStage2"));
}

void Tutorial::TutorialStateStage3::FirstStep() {
    host.ShowHint("SHOOT AT LEG");
    host.ShowShootUI();
    host.ShootUITrackPosition(&PartTransform(EnemyOnStage(2, 0).GetRigthLegCenterPart(), "leg centre part", 2));
}

void Tutorial::TutorialStateStage3::SecondStep() {
    host.SetHintText("SHOOT AT BODY");
    // Index 1 needs a second enemy on this stage; without one EnemyOnStage throws.
    host.ShootUITrackPosition(&PartTransform(EnemyOnStage(2, 1).body.Get(), "body", 2));
}

// The overlay

void Tutorial::Subscribe() {
    Listen(Events::Reset, Bind(this, &CanvasElement::Hide));
    Listen(Events::Reset, Bind(this, &Tutorial::OnReset));
    Listen(Events::GameStarted, Bind(this, &Tutorial::ShowIfTutorial));
    Listen(Events::PlayerReachedStage, Bind(this, &Tutorial::OnPlayerReachedStage));
    Listen(Events::PlungerShoot, Bind(this, &Tutorial::OnPlungerShoot));
    Listen(Events::PlayerWaitsForRevive, Bind(this, &Tutorial::OnPlayerWaitsForRevive));
}

void Tutorial::OnStartShowing() {
    CanvasElement::OnStartShowing();
    // Idle has no OnEnter work, so the two parts are switched off here.
    if (shootUI) shootUI->Deactivate();
    if (hint) hint->Deactivate();
}

void Tutorial::ShowIfTutorial() {
    if (!TutorialManager::IsTutorial()) return;
    ChangeState(&stateIdle);
    Show();
}

void Tutorial::OnPlayerReachedStage(int stage) {
    if (!TutorialManager::IsTutorial()) return;
    switch (stage) {
        case 0:
            ChangeState(&stateStage1);
            break;
        case 1:
            ChangeState(&stateStage2);
            break;
        case 2:
            ChangeState(&stateStage3);
            break;
        case 3:
            // Entering this empty state takes down stage 2's hint if the player arrived with fewer
            // than two shots.
            ChangeState(&stateStage4);
            break;
        default:
            break;
    }
}

void Tutorial::OnPlungerShoot() {
    if (TutorialState* state = stateMachine.Current()) state->OnPlungerShoot();
}

void Tutorial::OnPlayerWaitsForRevive() {
    // The failure screen stands alone: the step's hint and marker go with the lost fight
    // (a revive kills the stage's enemies; the next stage starts its own step).
    if (stateMachine.Current()) ChangeState(&stateIdle);
}

void Tutorial::OnReset() {
    if (stateMachine.Current()) ChangeState(&stateIdle);
}

void Tutorial::ChangeState(TutorialState* state) {
    stateMachine.ChangeState(state);
}

void Tutorial::ShowHint(const std::string& text) {
    // Logged so runs without a window can follow the tutorial step by step.
    spdlog::debug("Tutorial hint: {}", text);
    hint->Activate();
    hint->SetText(text);
    hint->SetFade(0.0f);
    hint->SetScale(1.0f);
    // Ends sequences of an earlier showing, or two endless pulses could drive the same scale.
    hint->KillSequences(false);
    hint->Sequence({Eased(hint->Fade(1.0f, 0.2f), Engine::Ease::InSine)});
    hint->Sequence({Eased(hint->Scale(1.2f, 0.4f), Engine::Ease::InSine),
                    Eased(hint->Scale(1.0f, 0.4f), Engine::Ease::InSine)})
        ->SetLoops(-1, Engine::LoopType::Restart);
}

void Tutorial::SetHintText(const std::string& text) {
    spdlog::debug("Tutorial hint: {}", text);
    hint->SetText(text);
}

void Tutorial::HideHint() { hint->Deactivate(); }

void Tutorial::ShowShootUI() { shootUI->Activate(); }

void Tutorial::HideShootUI() { shootUI->Deactivate(); }

void Tutorial::ShootUITrackPosition(Engine::Transform* target) {
    // One tracker at a time; an older one would keep pulling the marker back to the previous
    // target.
    StopAllRoutines();
    Engine::Ref<Engine::Transform> tracked(target);
    StartRoutine([this, tracked] {
        if (!shootUI || !shootUI->gameObject().activeSelf()) return false;
        if (!tracked) return false;
        shootUI->SetPosition(GetRectWorldSpacePositionFromWorldSpacePoint(tracked->position()));
        return true;
    });
}

Enemy& Tutorial::EnemyOnStage(int stage, int index) {
    std::vector<Enemy*>& enemies = EnemiesManager::GetEnemiesOnStage(stage);
    // The size is tested before the entry is read. Index 1 in a list of one throws "has no enemy 1
    // (it has 1)".
    if (index >= static_cast<int>(enemies.size()) || !enemies[static_cast<size_t>(index)]) {
        throw Engine::OutOfRangeError("Tutorial: stage " + std::to_string(stage) + " has no enemy " +
                                      std::to_string(index) + " (it has " + std::to_string(enemies.size()) + ")");
    }
    return *enemies[static_cast<size_t>(index)];
}

}  // namespace Vandrel::UI
