/*
 * Keeps the record of the level in play and settles it on a win. GameStarted clears the record,
 * shots and revives then change it, and GameSucceed turns it into stars and advances the unlock
 * bar.
 */
#include "game/meta/LevelRewards.h"

#include "framework/events/Events.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/LevelsManager.h"
#include "game/meta/MetaContentCheck.h"
#include "game/meta/RewardSettings.h"
#include "game/meta/UnlockBar.h"

namespace Vandrel {

using Korvask::Events;

// With a par of 5, 5 shots and no revive give 1 + 1 + 1 = 3 stars; 6 shots after a revive give 1.
// A par of 0 or less withholds the third star.
int LevelRewards::Stars(bool wasRevived, int shotCount, int levelPar) {
    return 1 + (wasRevived ? 0 : 1) + (levelPar > 0 && shotCount <= levelPar ? 1 : 0);
}

const RewardSettings& LevelRewards::Settings() {
    auto& map = Korvask::Scriptable::ScriptableManager::Scriptables();
    const auto it = map.find(std::type_index(typeid(RewardSettings)));
    // The downcast relies on the map holding each asset under its own type.
    if (it != map.end()) return static_cast<const RewardSettings&>(*it->second);
    // Static, so the returned reference stays valid after the call.
    static const RewardSettings defaults;
    return defaults;
}

void LevelRewards::Awake() {
    MetaContentCheck::Require();
    subscriptions.Add(Events::GameStarted, this, &LevelRewards::OnGameStarted)
        .Add(Events::PlungerShoot, this, &LevelRewards::OnPlungerShoot)
        .Add(Events::PreReviveAccepted, this, &LevelRewards::OnPreReviveAccepted)
        .Add(Events::GameSucceed, this, &LevelRewards::OnGameSucceed);
}

void LevelRewards::OnGameStarted() {
    level = LevelsManager::GetLevel();
    shots = 0;
    revived = false;
    // Uses the level read above, so that assignment must come first.
    par = Settings().ParShots(level);
    lastStars = 0;
}

void LevelRewards::OnPlungerShoot() { shots = shots + 1; }

void LevelRewards::OnPreReviveAccepted() { revived = true; }

void LevelRewards::OnGameSucceed() {
    lastStars = Stars(revived, shots, par);
    UnlockBar::OnLevelWon(Settings().levelsPerUnlock);
}

}  // namespace Vandrel
