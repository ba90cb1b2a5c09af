#pragma once
// The daily ladder: the first start of each calendar day offers the next day's coins;
// a day missed starts the ladder again at day 1, and after the last day it starts over.
// The day (Engine::Clock, local) and the step of the last claim are persisted, so a clock
// set back to a day already rewarded, or before it, offers nothing until the day after
// the last claim. Static: the state is the two persisted integers.
#include <vector>

namespace Vandrel {

class DailyReward {
public:
    DailyReward() = delete;

    /// Prefs key of the local day (days since 1970-01-01) of the last claim; absent: never claimed.
    static constexpr const char* DayKey = "dailyRewardDay";
    /// Prefs key of the ladder step (0 = day 1) of the last claim.
    static constexpr const char* StepKey = "dailyRewardStep";

    /// The step (0-based) `today` offers on a ladder of `ladderLength` days, or -1 when
    /// today has nothing to offer.
    static int OfferedStep(int today, int ladderLength);
    /// Takes today's offer: saves the day and step, then adds the step's coins through
    /// CoinsManager and reports the claim. Returns the coins given (0: nothing offered).
    static int Claim(int today, const std::vector<int>& ladder);
};

}  // namespace Vandrel
