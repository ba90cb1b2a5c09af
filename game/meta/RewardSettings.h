#pragma once
// What the game gives back: the daily ladder, the success screen's coin multiplier and
// count-up, the unlock bar's pace and each level's par of shots (from the bot's report:
// `plunger --headless --autoplay --levels 30`). One asset (settings/RewardSettings.json)
// loaded at start-up into the settings registry; owned by the resource store, read-only.
#include <string>
#include <vector>

#include "framework/scriptable/AutoLoadableScriptable.h"

namespace Vandrel {

class RewardSettings : public Korvask::Scriptable::AutoLoadableScriptable {
public:
    /// Coins of each day of the daily ladder, day 1 first.
    std::vector<int> dailyLadder{20, 30, 40, 50, 75, 100, 200};
    /// The multiplier a watched video applies to the level's coins.
    int coinsMultiplier = 3;
    /// Seconds the success screen takes to count the level's coins up.
    float coinsCountUpTime = 0.8f;
    /// Won levels that fill the unlock bar.
    int levelsPerUnlock = 3;
    /// The par of shots of levels 1, 2, ...; levels past the list repeat its last
    /// `parLoopLength` entries in order.
    std::vector<int> parShots;
    int parLoopLength = 15;

    /// The par of level `level` (1-based); 0 when the list is empty (no par star then).
    int ParShots(int level) const;
    /// Every fault as "/field: problem" (empty: usable).
    std::vector<std::string> Validate() const;

    /// Registers the asset type with Engine::AssetRegistry.
    static void RegisterContent();
};

}  // namespace Vandrel
