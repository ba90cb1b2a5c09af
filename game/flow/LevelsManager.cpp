#include "game/flow/LevelsManager.h"

#include <algorithm>
#include <climits>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/events/Events.h"
#include "game/flow/GameManager.h"

namespace Vandrel {

using Korvask::Events;

namespace {
// The game never saves a negative count: one read from a hand-edited or damaged file
// counts as none won.
int WonLevels() { return std::max(0, Engine::PlayerPrefs::GetInt(LevelsManager::LevelKey, 0)); }
}  // namespace

int LevelsManager::GetLevel() {
    // A count at the top of the int range (hand-edited or corrupted data) stays the last
    // level instead of wrapping around.
    const int won = WonLevels();
    if (winOnScreenStored && GameManager::IsGameSucceed()) return won;
    return won == INT_MAX ? INT_MAX : won + 1;
}

void LevelsManager::OnRequestLevelIncrease() {
    const int won = WonLevels();
    winOnScreenStored = won != INT_MAX;
    if (won == INT_MAX) return;
    Engine::PlayerPrefs::SetInt(LevelKey, won + 1);
}

void LevelsManager::Awake() { subscriptions.Add(Events::RequestLevelIncrease, this, &LevelsManager::OnRequestLevelIncrease); }

}  // namespace Vandrel
