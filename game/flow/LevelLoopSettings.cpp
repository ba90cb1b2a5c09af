/*
 * Range-checks the later-loop difficulty numbers and binds them to their asset field names; each
 * check adds its own message and carries on, so one call reports all the faults it finds.
 */
#include "game/flow/LevelLoopSettings.h"

#include "engine/assets/AssetRegistry.h"

namespace Vandrel {

std::vector<std::string> LevelLoopSettings::Validate() const {
    std::vector<std::string> problems;
    for (size_t i = 0; i < laterLoopSpeedFactors.size(); ++i) {
        const float f = laterLoopSpeedFactors[i];
        // Written as a negated range so that NaN, which fails both comparisons, is reported too. A
        // 0.9 at index 2 yields "/laterLoopSpeedFactors/2: ..."; an empty list passes, since the
        // loop never runs.
        if (!(f >= 1.0f && f <= 4.0f))
            problems.push_back("/laterLoopSpeedFactors/" + std::to_string(i) + ": a factor from 1 to 4, got " +
                               std::to_string(f));
    }
    if (!(laterLoopEnemyFactor >= 1.0f && laterLoopEnemyFactor <= 3.0f))
        problems.push_back("/laterLoopEnemyFactor: a factor from 1 to 3");
    // This field is an int, so a plain comparison is enough here.
    if (laterLoopMostEnemiesPerStage < 1) problems.push_back("/laterLoopMostEnemiesPerStage: at least 1");
    if (!(addedEnemyGap >= 0.5f && addedEnemyGap <= 10.0f))
        problems.push_back("/addedEnemyGap: metres from 0.5 to 10");
    return problems;
}

void LevelLoopSettings::RegisterContent() {
    Engine::AssetRegistry::Register<LevelLoopSettings>("LevelLoopSettings")
        .Field("laterLoopSpeedFactors", &LevelLoopSettings::laterLoopSpeedFactors)
        .Field("laterLoopEnemyFactor", &LevelLoopSettings::laterLoopEnemyFactor)
        .Field("laterLoopMostEnemiesPerStage", &LevelLoopSettings::laterLoopMostEnemiesPerStage)
        .Field("addedEnemyGap", &LevelLoopSettings::addedEnemyGap);
}

}  // namespace Vandrel
