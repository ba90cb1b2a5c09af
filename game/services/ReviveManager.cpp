/*
 * Revive hands one shared callback to the ad manager and returns; the callback later turns the
 * ad's boolean result into events, so nothing here waits or keeps state.
 */
#include "game/services/ReviveManager.h"

#include "framework/events/Events.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"

namespace Vandrel {

using Korvask::Events;

const std::function<void(bool)>& ReviveManager::ResultHandler() {
    static const std::function<void(bool)> handler = [](bool rewarded) {
        if (rewarded) {
            // The failure screen hides on this first event, before listeners of the second are
            // called.
            Events::PreReviveAccepted.Call();
            Events::PostReviveAccepted.Call();
        } else {
            Events::ReviveDeclined.Call();
        }
    };
    return handler;
}

void ReviveManager::Revive() { MonetizationManagerBrenmoorGames::TryToShowRewarded(ResultHandler()); }

}  // namespace Vandrel
