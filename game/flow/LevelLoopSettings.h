#pragma once
// How the levels past the templates' first loop get harder instead of repeating: the
// templates are played in the same order again (level 16 is template 1), with enemies
// walking faster by a factor per level of the loop and more of them per stage. One asset
// (settings/LevelLoopSettings.json) loaded at start-up; owned by the resource store.
// The speed factors are set from the bot's margins (`plunger --headless --autoplay
// --levels 30`) so the margin keeps falling over the second loop and stays above 2.5 s;
// loops after the second play as the second.
#include <string>
#include <vector>

#include "framework/scriptable/AutoLoadableScriptable.h"

namespace Vandrel {

class LevelLoopSettings : public Korvask::Scriptable::AutoLoadableScriptable {
public:
    /// Walking-speed factor of each level of a later loop, its first level first (one per
    /// template); a loop longer than the list repeats its last factor.
    std::vector<float> laterLoopSpeedFactors;
    /// Enemies per stage in a later loop, as a factor of the template's (1.5: a stage of
    /// two gets three); the extra ones stand behind the first of the stage.
    float laterLoopEnemyFactor = 1.5f;
    /// No stage is brought above this many enemies (one authored with more keeps its count).
    int laterLoopMostEnemiesPerStage = 3;
    /// Metres between an enemy and the one added behind it.
    float addedEnemyGap = 1.6f;

    /// Every fault as "/field: problem" (empty: usable).
    std::vector<std::string> Validate() const;
    /// Registers the asset type with Engine::AssetRegistry.
    static void RegisterContent();
};

}  // namespace Vandrel
