#include "game/player/Player.h"

#include <spdlog/spdlog.h>

#include "engine/spline/SplineFollower.h"
#include "engine/spline/TrackSpline.h"
#include "framework/events/Events.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/enemies/EnemiesManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/Level.h"

namespace Vandrel {

using Korvask::Events;

Player::Player() = default;
Player::~Player() = default;

// Lifecycle

void Player::Awake() {
    splineFollower = GetComponent<Engine::SplineFollower>();
    // The player cannot ride without a follower; give it one like the editor would.
    if (!splineFollower) splineFollower = &gameObject().AddComponent<Engine::SplineFollower>();
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();

    stateIdle = std::make_unique<PlayerStateIdle>(*this);
    stateMove = std::make_unique<PlayerStateMove>(*this);
    stateFinishReached = std::make_unique<PlayerStateFinishReached>(*this);
    stateKilled = std::make_unique<PlayerStateKilled>(*this);
    stateWaitForRevive = std::make_unique<PlayerStateWaitForRevive>(*this);
    player = this;

    // One end-of-track listener for the follower's whole life: the follower stays the same
    // from level to level, only its track changes.
    subscriptions.Add(splineFollower->onEndReached, this, &Player::OnFinishReached);

    subscriptions.Add(Events::PostReset, this, &Player::OnPostReset);
    subscriptions.Add(Events::GameStarted, this, &Player::OnGameStarted);
    subscriptions.Add(Events::StageCleared, this, &Player::OnStageCleared);
}

void Player::OnDestroy() {
    stateMachine.ChangeState(nullptr);
    if (player == this) player = nullptr;
}

void Player::Update() {
    if (PlayerState* state = stateMachine.Current()) state->OnUpdate();
}

void Player::FixedUpdate() {
    if (PlayerState* state = stateMachine.Current()) state->OnFixedUpdate();
}

// Queries and orders

float Player::GetSplinePercentage() const { return static_cast<float>(splineFollower->GetPercent()); }

void Player::OnEnemyTouchPlayer(Enemy* /*enemy*/) { ChangeState(stateWaitForRevive.get()); }

void Player::ChangeState(PlayerState* state) {
    stateMachine.ChangeState(state);
}

// Handlers

void Player::OnPostReset() {
    stageIndex = -1;
    // A ride still waiting for its start delay belongs to the old level.
    KillSequences(false);

    Level* level = GenerationManager::GetLevel();
    Engine::TrackSpline* track = level ? level->splineComputer.Get() : nullptr;
    splineFollower->SetSpline(track);
    splineFollower->RebuildImmediate();
    splineFollower->SetPercent(0.0);

    // The listeners die with the level's track (their connections then read as none and
    // are dropped here), or with the player.
    std::erase_if(stageListeners, [](const Engine::Connection& c) { return !c.IsConnected(); });
    if (track && !track->triggerGroups.empty()) {
        for (Engine::SplineTrigger& stage : track->triggerGroups[0].triggers) {
            stageListeners.push_back(stage.listeners.Connect(Engine::Callback<Engine::SplineUser&>(this, &Player::OnSplineTriggerCross)));
        }
    }
    spdlog::debug("Player on a new track: {} stage triggers, {} end-of-track listeners",
                  track && !track->triggerGroups.empty() ? track->triggerGroups[0].triggers.size() : 0,
                  splineFollower->onEndReached.SubscriberCount());

    ChangeState(stateIdle.get());
}

void Player::OnGameStarted() { ChangeState(stateMove.get()); }

void Player::OnSplineTriggerCross(Engine::SplineUser& /*follower*/) {
    ++stageIndex;
    // Raised before the decision: the stage's spawners register and wake their enemies first.
    Events::PlayerReachedStage.Call(stageIndex);
    if (EnemiesManager::HasStage(stageIndex) && !EnemiesManager::GetEnemiesOnStage(stageIndex).empty()) {
        ChangeState(stateIdle.get());
    }
}

void Player::OnStageCleared(int stage) {
    // Only a player standing at the stage rides on. A clear that lands after an enemy
    // reached the player (a pull still under way) must not carry it off under the failure
    // screen: waiting for the revive ends only by its decision, and a killed player stays
    // until the next reset.
    if (stateMachine.Current() != stateIdle.get()) return;
    if (stage == stageIndex) ChangeState(stateMove.get());
}

void Player::OnFinishReached(double /*percentage*/) { ChangeState(stateFinishReached.get()); }

// States

void PlayerStateIdle::OnEnter() { host.splineFollower->follow = false; }

void PlayerStateMove::OnEnter() {
    const float delay = host.stageIndex == -1 ? 0.0f : host.settings->startMoveDelay;
    Engine::SplineFollower* follower = host.splineFollower;
    host.Sequence({host.Delay(delay), host.OnFinish([follower] { follower->follow = true; })});
    Events::PlayerStartMoveToAnotherStage.Call();
}

void PlayerStateFinishReached::OnEnter() {
    host.splineFollower->follow = false;
    Events::PlayerReachedFinish.Call();
}

void PlayerStateKilled::OnEnter() {
    // A stage clear no longer moves a killed player, so a revive watched after a declined
    // one must bring it back itself; it rides on as after any revive.
    subscriptions.Add(Events::PreReviveAccepted, this, &PlayerStateKilled::OnPreReviveAccepted);
    Events::PlayerKilled.Call();
}

void PlayerStateKilled::OnExit() { subscriptions.Clear(); }

void PlayerStateKilled::OnPreReviveAccepted() { host.ChangeState(host.stateMove.get()); }

void PlayerStateWaitForRevive::OnEnter() {
    subscriptions.Add(Events::ReviveDeclined, this, &PlayerStateWaitForRevive::OnReviveDeclined);
    subscriptions.Add(Events::PostReviveAccepted, this, &PlayerStateWaitForRevive::OnPostReviveAccepted);
    Events::PlayerWaitsForRevive.Call();
}

void PlayerStateWaitForRevive::OnExit() { subscriptions.Clear(); }

void PlayerStateWaitForRevive::OnReviveDeclined() { host.ChangeState(host.stateKilled.get()); }

void PlayerStateWaitForRevive::OnPostReviveAccepted() { host.ChangeState(host.stateMove.get()); }

}  // namespace Vandrel
