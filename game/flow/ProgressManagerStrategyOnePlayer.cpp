#include "game/flow/ProgressManagerStrategyOnePlayer.h"

#include "framework/events/Events.h"
#include "game/player/Player.h"

namespace Vandrel {

using Korvask::Bind;
using Korvask::Events;

ProgressManagerStrategyOnePlayer::ProgressManagerStrategyOnePlayer() = default;
ProgressManagerStrategyOnePlayer::~ProgressManagerStrategyOnePlayer() { OnUnsubscribe(); }

void ProgressManagerStrategyOnePlayer::OnInit() {
    stateIdle = std::make_unique<ProgressManagerStateIdle>(*this);
    stateUpdate = std::make_unique<ProgressManagerStateUpdate>(*this);
}

void ProgressManagerStrategyOnePlayer::OnSubscribe() {
    Events::Reset += Bind(this, &ProgressManagerStrategyOnePlayer::OnReset);
    Events::GameStarted += Bind(this, &ProgressManagerStrategyOnePlayer::OnGameStarted);
}

void ProgressManagerStrategyOnePlayer::OnUnsubscribe() {
    Events::Reset -= Bind(this, &ProgressManagerStrategyOnePlayer::OnReset);
    Events::GameStarted -= Bind(this, &ProgressManagerStrategyOnePlayer::OnGameStarted);
}

void ProgressManagerStrategyOnePlayer::OnUpdate() {
    // Before the first reset there is no state yet; that reads as idle.
    if (currentState) currentState->OnUpdate();
}

void ProgressManagerStrategyOnePlayer::OnReset() {
    progress = 0.0f;
    ChangeState(stateIdle.get());
}

void ProgressManagerStrategyOnePlayer::OnGameStarted() { ChangeState(stateUpdate.get()); }

void ProgressManagerStrategyOnePlayer::ChangeState(ProgressManagerState* state) {
    if (currentState) currentState->OnExit();
    currentState = state;
    currentState->OnEnter();
}

void ProgressManagerStrategyOnePlayer::ProgressManagerStateUpdate::OnUpdate() {
    if (Player* player = Player::GetPlayer()) host.progress = player->GetSplinePercentage();
}

}  // namespace Vandrel
