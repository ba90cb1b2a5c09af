/*
 * Sends pick-ups, multipliers and direct changes through one helper, which updates the level
 * counter and the stored total before it raises CoinsCountChanged. A decrease therefore lowers the
 * level counter as well.
 */
#include "game/flow/CoinsManager.h"

#include <algorithm>
#include <climits>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Events;

namespace {
// Counts are plain ints; an absurd stored value must not overflow into the other sign.
int SaturatingAdd(int a, long long b) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}
}  // namespace

int CoinsManager::GetCoinsCount() { return Engine::PlayerPrefs::GetInt(CoinsKey, 0); }

bool CoinsManager::IsCoinsEnough(int count) { return GetCoinsCount() >= count; }

void CoinsManager::IncreaseCoins(int count) { IncreaseCoinsUtil(count); }

// The value is widened before negation because the negative of INT_MIN does not fit an int; it
// becomes 2147483648 and is clamped to INT_MAX.
void CoinsManager::DecreaseCoins(int count) { IncreaseCoinsUtil(SaturatingAdd(0, -static_cast<long long>(count))); }

void CoinsManager::IncreaseCoinsUtil(int count) {
    coinsCountOnLevel = SaturatingAdd(coinsCountOnLevel, count);
    Engine::PlayerPrefs::SetInt(CoinsKey, SaturatingAdd(GetCoinsCount(), count));
    Events::CoinsCountChanged.Call();
}

void CoinsManager::OnGameStarted() { coinsCountOnLevel = 0; }

void CoinsManager::OnCoinPickUp(Coin* /*coin*/) { IncreaseCoinsUtil(1); }

void CoinsManager::OnMultiplyCoinsCountOnLevel(int multiplier) {
    coinsMultiplierOnLevel = multiplier;
    // The level's coins are already in the total, so only the extra shares are added: 10 coins
    // times 3 add 20, and the level counter ends at 30.
    const long long extra = (static_cast<long long>(multiplier) - 1) * coinsCountOnLevel;
    IncreaseCoinsUtil(static_cast<int>(std::clamp<long long>(extra, INT_MIN, INT_MAX)));
}

void CoinsManager::Awake() {
    subscriptions.Add(Events::GameStarted, this, &CoinsManager::OnGameStarted);
    subscriptions.Add(Events::CoinPickUp, this, &CoinsManager::OnCoinPickUp);
    subscriptions.Add(Events::MultiplyCoinsCountOnLevel, this, &CoinsManager::OnMultiplyCoinsCountOnLevel);
}

}  // namespace Vandrel
