/*
 * Measures level progress with two states that are swapped by events. Reset puts progress to 0 and
 * enters the idle state, GameStarted enters the updating state, and each frame's OnUpdate goes to
 * whichever is current. OnInit has to run before OnSubscribe, because the handlers hand out the
 * states it creates.
 */
#include "game/flow/ProgressManagerStrategyOnePlayer.h"

#include "framework/events/Events.h"
#include "game/player/Player.h"

namespace Vandrel {

using Korvask::Events;

ProgressManagerStrategyOnePlayer::ProgressManagerStrategyOnePlayer() = default;
ProgressManagerStrategyOnePlayer::~ProgressManagerStrategyOnePlayer() = default;

void ProgressManagerStrategyOnePlayer::OnInit() {
    stateIdle = std::make_unique<ProgressManagerStateIdle>(*this);
    stateUpdate = std::make_unique<ProgressManagerStateUpdate>(*this);
}

void ProgressManagerStrategyOnePlayer::OnSubscribe() {
    subscriptions.Add(Events::Reset, this, &ProgressManagerStrategyOnePlayer::OnReset);
    subscriptions.Add(Events::GameStarted, this, &ProgressManagerStrategyOnePlayer::OnGameStarted);
}

void ProgressManagerStrategyOnePlayer::OnUnsubscribe() { subscriptions.Clear(); }

void ProgressManagerStrategyOnePlayer::OnUpdate() {
    // Before the first reset there is no state yet; that reads as idle.
    if (currentState) currentState->OnUpdate();
}

void ProgressManagerStrategyOnePlayer::OnReset() {
    progress = 0.0f;
    ChangeState(stateIdle.get());
}

void ProgressManagerStrategyOnePlayer::OnGameStarted() { ChangeState(stateUpdate.get()); }

// Leaves the old state before entering the new one; `state` must not be null, since it is entered
// without a check.
void ProgressManagerStrategyOnePlayer::ChangeState(ProgressManagerState* state) {
    if (currentState) currentState->OnExit();
    currentState = state;
    currentState->OnEnter();
}

void ProgressManagerStrategyOnePlayer::ProgressManagerStateUpdate::OnUpdate() {
    // Without a player the last value stays.
    if (Player* player = Player::GetPlayer()) host.progress = player->GetSplinePercentage();
}

}  // namespace Vandrel
