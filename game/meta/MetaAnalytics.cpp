/*
 * Turns purchases, multiplier outcomes and daily or unlock claims into named analytics events.
 * Each report fills a JSON object and hands it to Send, which logs and flushes it. Coin totals and
 * the level number are read from CoinsManager and LevelsManager during the call, so they reflect
 * whatever the caller has already changed.
 */
#include "game/meta/MetaAnalytics.h"

#include <nlohmann/json.hpp>

#include "engine/services/Analytics.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/LevelsManager.h"
#include "game/meta/LookCatalog.h"

namespace Vandrel {

namespace {
// ordered_json keeps keys in insertion order, so the parameters are passed on in the order each
// report assigns them.
void Send(const char* name, const nlohmann::ordered_json& parameters) {
    Engine::Analytics::LogEvent(name, parameters);
    Engine::Analytics::Flush();
}
}  // namespace

void MetaAnalytics::ReportPurchase(const Look& look, const char* currency, int price) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["look"] = look.id;
    p["kind"] = LookCatalog::KindName(look.kind);
    p["currency"] = currency;
    p["price"] = price;
    p["coins_left"] = CoinsManager::GetCoinsCount();
    Send("shop_purchase", p);
}

void MetaAnalytics::ReportMultiplier(const char* choice, int multiplier, int coins) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["level"] = LevelsManager::GetLevel();
    p["choice"] = choice;
    p["multiplier"] = multiplier;
    p["coins"] = coins;
    Send("coins_multiplier", p);
}

void MetaAnalytics::ReportDailyClaim(int step, int coins) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // Steps count from 0: step 0 is sent as day 1, step 6 as day 7.
    p["day"] = step + 1;
    p["coins"] = coins;
    p["coins_total"] = CoinsManager::GetCoinsCount();
    Send("daily_reward_claim", p);
}

void MetaAnalytics::ReportUnlockClaim(const Look& look) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["look"] = look.id;
    p["kind"] = LookCatalog::KindName(look.kind);
    Send("look_unlock_claim", p);
}

}  // namespace Vandrel
