#pragma once
// The reports of what the player does with coins and rewards, through the same analytics
// service as the level and advertising reports, under names of their own:
//   "shop_purchase"      look, kind, currency ("coins" or "video"), price, coins_left
//   "coins_multiplier"   level, choice ("watched", "skipped", "no_fill", "expired":
//                        watched after the level was left), multiplier, coins
//   "daily_reward_claim" day (1-based step of the ladder), coins, coins_total
//   "look_unlock_claim"  look, kind
// Each report is flushed at once, as the level reports are.
#include <string>

namespace Vandrel {

struct Look;

class MetaAnalytics {
public:
    MetaAnalytics() = delete;

    static void ReportPurchase(const Look& look, const char* currency, int price);
    /// `coins`: the level's coins after the choice.
    static void ReportMultiplier(const char* choice, int multiplier, int coins);
    static void ReportDailyClaim(int step, int coins);
    static void ReportUnlockClaim(const Look& look);
};

}  // namespace Vandrel
