/*
 * Gives each level its par of shots, checks the reward settings and registers their fields for
 * loading. ParShots reads the list that the asset filled in, and Validate reports values that
 * would upset the code using them.
 */
#include "game/meta/RewardSettings.h"

#include <algorithm>

#include "engine/assets/AssetRegistry.h"

namespace Vandrel {

int RewardSettings::ParShots(int level) const {
    const int count = static_cast<int>(parShots.size());
    // Zero means no par; it also covers levels below 1, which would index before the list.
    if (count == 0 || level < 1) return 0;
    if (level <= count) return parShots[static_cast<size_t>(level - 1)];
    // With 30 pars and a loop of 15, level 31 gives 30 - 15 + 0 = index 15, the par of level 16;
    // level 46 wraps round to it again. The clamp keeps the divisor above zero and the index
    // inside the list, and is valid because count is at least 1 here.
    const int loop = std::clamp(parLoopLength, 1, count);
    return parShots[static_cast<size_t>(count - loop + (level - count - 1) % loop)];
}

std::vector<std::string> RewardSettings::Validate() const {
    std::vector<std::string> problems;
    if (dailyLadder.empty()) problems.push_back("/dailyLadder: the ladder needs at least one day");
    for (size_t i = 0; i < dailyLadder.size(); ++i)
        if (dailyLadder[i] <= 0)
            problems.push_back("/dailyLadder/" + std::to_string(i) + ": a day gives at least one coin");
    if (coinsMultiplier < 2) problems.push_back("/coinsMultiplier: must be at least 2");
    // Written as a negated range so that NaN, which fails both comparisons, is reported too.
    if (!(coinsCountUpTime >= 0.0f && coinsCountUpTime <= 5.0f))
        problems.push_back("/coinsCountUpTime: seconds from 0 to 5");
    // SuccessRewards::ShowBar divides by this value.
    if (levelsPerUnlock < 1) problems.push_back("/levelsPerUnlock: must be at least 1");
    for (size_t i = 0; i < parShots.size(); ++i)
        if (parShots[i] < 1) problems.push_back("/parShots/" + std::to_string(i) + ": a par is at least one shot");
    // The loop length has no meaning without pars, so an empty list skips this check.
    if (!parShots.empty() && (parLoopLength < 1 || parLoopLength > static_cast<int>(parShots.size())))
        problems.push_back("/parLoopLength: must be from 1 to the length of parShots");
    return problems;
}

void RewardSettings::RegisterContent() {
    Engine::AssetRegistry::Register<RewardSettings>("RewardSettings")
        .Field("dailyLadder", &RewardSettings::dailyLadder)
        .Field("coinsMultiplier", &RewardSettings::coinsMultiplier)
        .Field("coinsCountUpTime", &RewardSettings::coinsCountUpTime)
        .Field("levelsPerUnlock", &RewardSettings::levelsPerUnlock)
        .Field("parShots", &RewardSettings::parShots)
        .Field("parLoopLength", &RewardSettings::parLoopLength);
}

}  // namespace Vandrel
