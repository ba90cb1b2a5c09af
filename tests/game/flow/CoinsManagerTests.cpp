// Coins: pooled trigger bodies placed by the level's spawners, collected by the player's
// collider, counted at once in the store and per level.
#include "game/flow/CoinsManager.h"

#include <climits>

#include "game/flow/Coin.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Korvask::Pool::PoolsManager;
using Vandrel::Coin;
using Vandrel::CoinsManager;

namespace {

// Each test starts on a built level with play not yet begun. The pool and the level file come
// first because the reset, raised last, builds the level and its spawners take their coins from
// the pool at that moment.
struct CoinsFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        CreateCoinPool();
        // Three coins on the first half of a 30-unit track, one stage far ahead.
        assets.Write("levels/Coins.json", StraightLevel("Coins", 30.0f, {0.9}, {0.15, 0.25, 0.35}));
        loop = BuildLoop({"levels/Coins.json"});
        Raise("RequestForceReset");
    }
    std::vector<Coin*> ActiveCoins() const { return PoolsManager::GetActiveElements<Coin>(); }
    Loop loop;
};

}  // namespace

TEST_F(CoinsFixture, SpawnersPlaceOnePooledCoinEach) {
    const auto coins = ActiveCoins();
    ASSERT_EQ(coins.size(), 3u);
    // A coin in use stays parented to its pool's object and is only moved to the place of its
    // spawner.
    EXPECT_EQ(coins[0]->transform().parent()->gameObject().name(), "pool.Coin");
    std::vector<float> z;
    for (Coin* c : coins) z.push_back(c->transform().position().z);
    // The pool promises no order for active coins, so the positions are sorted before they are
    // compared. Each is the spawner's fraction of the 30-unit track: 0.15 * 30 = 4.5, 0.25 * 30 =
    // 7.5 and 0.35 * 30 = 10.5.
    std::sort(z.begin(), z.end());
    EXPECT_NEAR(z[0], 4.5f, 1e-4f);
    EXPECT_NEAR(z[1], 7.5f, 1e-4f);
    EXPECT_NEAR(z[2], 10.5f, 1e-4f);
}

TEST_F(CoinsFixture, RidingThroughThreeCoinsAddsThreeOneAtATime) {
    // Starting the store at 10 keeps the two counts apart: the ride ends with 13 stored but 3 for
    // the level.
    Engine::PlayerPrefs::SetInt(CoinsManager::CoinsKey, 10);
    auto& rec = Record();
    std::vector<int> storedAtEachChange;
    // Reading the store inside the event shows that the new count is saved before listeners are
    // told. Adding all three coins in one go would give a single entry of 13 instead of 11, 12,
    // 13.
    Korvask::Events::CoinsCountChanged += Korvask::Callback<>::Keyed(
        this, 1, [&] { storedAtEachChange.push_back(CoinsManager::GetCoinsCount()); });
    Raise("PlayButtonPressed");
    // The last coin is 10.5 / 12 = 0.875 s away, so a shorter frame step or a slower rider would
    // need more frames.
    Frames(70);  // 12 units/s: past the last coin at 10.5 units
    EXPECT_EQ(rec.Count("CoinPickUp"), 3u);
    EXPECT_EQ(rec.Count("RequestContiniousRigidVibration"), 3u);
    EXPECT_EQ(storedAtEachChange, (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), 3);
    EXPECT_TRUE(ActiveCoins().empty());  // each went back to its pool
    EXPECT_EQ(PoolsManager::InactiveElements(typeid(Coin)).size(), 3u);
}

TEST_F(CoinsFixture, SomethingElseTouchingACoinLeavesItInPlace) {
    // A kinematic trigger body without a Player sweeps through every coin.
    Engine::GameObject& probe = Engine::GameObject::Create("Probe");
    probe.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
    auto& sphere = probe.AddComponent<Engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(1.0f);
    auto& rec = Record();
    // The probe goes from z = 0 to z = 15 and so passes all three coins. Its step of 0.5 is
    // smaller than its radius of 1, so it cannot jump over a coin, and the frame after each move
    // lets physics see the overlap.
    for (int i = 0; i <= 30; ++i) {
        probe.transform().SetPosition({0.0f, 1.0f, static_cast<float>(i) * 0.5f});
        Frames(1);
    }
    EXPECT_EQ(rec.Count("CoinPickUp"), 0u);
    EXPECT_EQ(ActiveCoins().size(), 3u);
}

TEST_F(CoinsFixture, RebuiltLevelGetsFreshCoinsWhereSomeWereTaken) {
    Raise("PlayButtonPressed");
    Frames(70);
    // Without this check, coins left over from the first level could pass for fresh ones below.
    ASSERT_TRUE(ActiveCoins().empty());
    Raise("RequestForceReset");
    EXPECT_EQ(ActiveCoins().size(), 3u);
    // Reused, not created anew.
    EXPECT_TRUE(PoolsManager::InactiveElements(typeid(Coin)).empty());
}

TEST_F(CoinsFixture, GameStartedClearsTheLevelCountButNotTheStore) {
    Raise("PlayButtonPressed");
    Frames(70);
    ASSERT_EQ(CoinsManager::GetCoinsCountOnLevel(), 3);
    Raise("RequestForceReset");
    Raise("PlayButtonPressed");
    // No frame runs after the second start, so the rider has had no chance to take a new coin and
    // the 0 comes from the clearing alone.
    EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), 0);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 3);
}

TEST_F(CoinsFixture, MultiplierCountsTheLevelCoinsThatManyTimes) {
    Raise("PlayButtonPressed");
    Frames(70);
    // The store already holds the 3 coins taken on the way. Multiplying by 3 makes the level count
    // 9 and adds only the missing 6 to the store, giving 9 and not 12.
    Raise("MultiplyCoinsCountOnLevel", {3});
    EXPECT_EQ(CoinsManager::GetCoinsMultiplierOnLevel(), 3);
    EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), 9);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 9);
}

namespace {

struct CountCase {
    const char* name;
    // When false, the key is left unset and the start value is not used.
    bool stored;
    int start;
    int delta;  // positive: IncreaseCoins, negative: DecreaseCoins(-delta)
    int expected;
    bool enoughForZero;
};

class CoinCounts : public GameFixture, public ::testing::WithParamInterface<CountCase> {};

}  // namespace

TEST_P(CoinCounts, ChangeTheStoreWithoutStoppingAtZero) {
    const CountCase& c = GetParam();
    if (c.stored) Engine::PlayerPrefs::SetInt(CoinsManager::CoinsKey, c.start);
    auto& rec = Record();
    if (c.delta >= 0) {
        CoinsManager::IncreaseCoins(c.delta);
    } else {
        CoinsManager::DecreaseCoins(-c.delta);
    }
    EXPECT_EQ(CoinsManager::GetCoinsCount(), c.expected);
    // A price of zero is still too much for a player in debt: -2 fails, while exactly 0 passes.
    EXPECT_EQ(CoinsManager::IsCoinsEnough(0), c.enoughForZero);
    EXPECT_EQ(rec.Count("CoinsCountChanged"), 1u);
}

// The last two cases pin the count at the limits of int: INT_MAX - 1 plus 5 stays at INT_MAX, and
// INT_MIN + 1 minus 5 stays at INT_MIN. One change event is still due in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoinCounts,
    ::testing::Values(CountCase{"FreshInstallGainsTwo", false, 0, 2, 2, true},
                      CountCase{"DecreaseBelowZero", true, 3, -5, -2, false},
                      CountCase{"NegativeSavedCountStillGrows", true, -7, 1, -6, false},
                      CountCase{"DecreaseToExactlyZero", true, 4, -4, 0, true},
                      CountCase{"HugeSavedCountDoesNotWrap", true, INT_MAX - 1, 5, INT_MAX, true},
                      CountCase{"HugeDebtDoesNotWrap", true, INT_MIN + 1, -5, INT_MIN, false}),
    [](const auto& info) { return std::string(info.param.name); });
