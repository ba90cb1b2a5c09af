#include "game/meta/DailyReward.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/CoinsManager.h"
#include "game/meta/MetaAnalytics.h"

namespace Vandrel {

using Engine::PlayerPrefs;

int DailyReward::OfferedStep(int today, int ladderLength) {
    if (ladderLength <= 0) return -1;
    if (!PlayerPrefs::HasKey(DayKey)) return 0;
    const long long last = PlayerPrefs::GetInt(DayKey, 0);
    if (today <= last) return -1;  // claimed today, or the clock stands before the last claim
    if (today > last + 1) return 0;
    const long long step = PlayerPrefs::GetInt(StepKey, 0);
    // A damaged step still lands on the ladder.
    return static_cast<int>(((step + 1) % ladderLength + ladderLength) % ladderLength);
}

int DailyReward::Claim(int today, const std::vector<int>& ladder) {
    const int step = OfferedStep(today, static_cast<int>(ladder.size()));
    if (step < 0) return 0;
    const int coins = ladder[static_cast<size_t>(step)];
    // The day first: a run killed in between loses one day's coins, never gives them twice.
    PlayerPrefs::SetInt(DayKey, today);
    PlayerPrefs::SetInt(StepKey, step);
    CoinsManager::IncreaseCoins(coins);
    MetaAnalytics::ReportDailyClaim(step, coins);
    return coins;
}

}  // namespace Vandrel
