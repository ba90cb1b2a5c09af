#pragma once
// The coin count: persisted under "coins" (one more per collected coin, at once) plus the
// coins collected since the current level was started. One in the main scene; the level
// counters are process-wide (reset between tests by GameContext).
#include <string>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class Coin;

class CoinsManager : public Engine::Component {
public:
    /// Prefs key of the coin count; absent means 0.
    static constexpr const char* CoinsKey = "coins";

    std::string TypeName() const override { return "CoinsManager"; }

    // Queries
    /// The stored coin count (may be negative: nothing stops a decrease at zero).
    static int GetCoinsCount();
    static bool IsCoinsEnough(int count);
    /// Coins added since the current level was started.
    static int GetCoinsCountOnLevel() { return coinsCountOnLevel; }
    /// The last multiplier applied to the level's coins; 0 until one is applied.
    static int GetCoinsMultiplierOnLevel() { return coinsMultiplierOnLevel; }

    // Changes (each raises CoinsCountChanged)
    static void IncreaseCoins(int count);
    static void DecreaseCoins(int count);

    // Handlers
    /// GameStarted: the level's count starts again from 0.
    void OnGameStarted();
    /// CoinPickUp: one more coin.
    void OnCoinPickUp(Coin* coin);
    /// MultiplyCoinsCountOnLevel: the level's coins count `multiplier` times in the total.
    void OnMultiplyCoinsCountOnLevel(int multiplier);

    void Awake() override;

private:
    static void IncreaseCoinsUtil(int count);

    static inline ContextStatic<int> coinsCountOnLevel{"CoinsManager.coinsCountOnLevel"};
    static inline ContextStatic<int> coinsMultiplierOnLevel{"CoinsManager.coinsMultiplierOnLevel"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
