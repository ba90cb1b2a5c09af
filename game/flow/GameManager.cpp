#include "game/flow/GameManager.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"

namespace Vandrel {

using Korvask::Events;

void GameManager::Awake() {
    subscriptions.Add(Events::ResetAvailable, this, &GameManager::OnResetAvailable);
    subscriptions.Add(Events::RequestReset, this, &GameManager::OnReset);
    subscriptions.Add(Events::RequestForceReset, this, &GameManager::OnRequestForceReset);
    subscriptions.Add(Events::PlayButtonPressed, this, &GameManager::StartGame);
    subscriptions.Add(Events::PlayerReachedFinish, this, &GameManager::SuccessGame);
}

void GameManager::StartGame() {
    if (isGameStarted) return;
    isGameStarted = true;
    Events::GameStarted.Call();
}

void GameManager::SuccessGame() {
    if (isGameLosed || isGameSucceed) return;
    isGameSucceed = true;
    // The win is stored the moment it happens, before anything shows it: a phone ends an
    // app on its success screen without destroying anything, so a later moment (the next
    // reset, or shutdown) would lose it. Until the reset the level on screen is still the
    // one won (LevelsManager::GetLevel), so captions and reports read the same.
    RequestLevelIncrease();
    Events::GameSucceed.Call();
    Events::GamePostSucceed.Call();
}

void GameManager::LoseGame() {
    if (isGameLosed || isGameSucceed) return;
    isGameLosed = true;
    Events::GameLosed.Call();
    Events::GamePostLosed.Call();
}

void GameManager::OnResetAvailable() {
    // Only the replay button offers a reset in the middle of a level: leaving a level
    // from the failure screen counts as losing it, so its report and haptic still happen.
    if (isGameStarted && !isGameSucceed && !isGameLosed) LoseGame();
    isResetAvailable = true;
}

void GameManager::OnReset() {
    // Consuming the flag makes one offer good for one reset.
    if (!isResetAvailable) return;
    isResetAvailable = false;
    Events::RequestSplash.Call();
}

void GameManager::RequestLevelIncrease() {
    if (isGameSucceed) Events::RequestLevelIncrease.Call();
}

void GameManager::OnRequestForceReset() {
    // A won level was stored when it was won; clearing the flag moves the level number on.
    isGameStarted = false;
    isGameSucceed = false;
    isGameLosed = false;
    isResetAvailable = false;
    Korvask::Pool::PoolsManager::ReturnAllElements();
    Events::PreReset.Call();
    Events::Reset.Call();
    Events::PostReset.Call();
    Events::PostPostReset.Call();
}

}  // namespace Vandrel
