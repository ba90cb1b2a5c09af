#include "game/flow/LevelsManager.h"

#include <climits>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Events;

int LevelsManager::GetLevel() {
    // A count at the top of the int range (hand-edited or corrupted data) stays the last
    // level instead of wrapping around.
    const int won = Engine::PlayerPrefs::GetInt(LevelKey, 0);
    return won == INT_MAX ? INT_MAX : won + 1;
}

void LevelsManager::OnRequestLevelIncrease() {
    const int won = Engine::PlayerPrefs::GetInt(LevelKey, 0);
    if (won == INT_MAX) return;
    Engine::PlayerPrefs::SetInt(LevelKey, won + 1);
}

void LevelsManager::Awake() { subscriptions.Add(Events::RequestLevelIncrease, this, &LevelsManager::OnRequestLevelIncrease); }

}  // namespace Vandrel
