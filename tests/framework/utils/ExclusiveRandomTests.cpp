// The no-repeat random picker: one full cycle before any item comes again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Random.h"
#include "framework/utils/ExclusiveRandom.h"

using Korvask::Utils::ExclusiveRandom;

namespace {

// Checks that the picker hands out each item once per cycle, refills by itself when a draw finds
// it empty, and draws in an order set by the engine's shared random generator. HasNext tells
// whether the current cycle has items left, not whether GetNext may be called. Tests that depend
// on the order seed the generator before they build the picker.
TEST(ExclusiveRandomTests, EachItemOncePerCycleThenANewCycleStarts) {
    const std::vector<std::string> items = {"red", "green", "blue"};
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
        Engine::Random::InitState(seed);
        ExclusiveRandom<std::string> picker(items);
        std::vector<std::string> cycle;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(picker.HasNext());
            cycle.push_back(picker.GetNext());
        }
        EXPECT_FALSE(picker.HasNext()) << "seed " << seed;
        // The order of the draws is random, so the cycle is sorted and compared with the items in
        // alphabetical order.
        std::sort(cycle.begin(), cycle.end());
        EXPECT_EQ(cycle, (std::vector<std::string>{"blue", "green", "red"})) << "seed " << seed;

        // The fourth draw refills: it returns one of the items and leaves two for this cycle.
        const std::string fourth = picker.GetNext();
        EXPECT_NE(std::find(items.begin(), items.end(), fourth), items.end());
        // A set merges duplicates, so a size of 2 proves that the two remaining draws differ.
        std::set<std::string> rest;
        rest.insert(picker.GetNext());
        rest.insert(picker.GetNext());
        EXPECT_FALSE(picker.HasNext());
        EXPECT_EQ(rest.size(), 2u);
        EXPECT_EQ(rest.count(fourth), 0u) << "seed " << seed;
    }
}

TEST(ExclusiveRandomTests, OrderDependsOnTheSeedAndReplaysWithIt) {
    // Seeds before construction, so the result replays whether the picker uses random numbers when
    // it is built or when it draws.
    auto drawCycle = [](std::uint32_t seed) {
        Engine::Random::InitState(seed);
        ExclusiveRandom<int> picker({1, 2, 3, 4, 5});
        std::vector<int> order;
        for (int i = 0; i < 5; ++i) order.push_back(picker.GetNext());
        return order;
    };
    EXPECT_EQ(drawCycle(42), drawCycle(42));
    std::set<std::vector<int>> orders;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) orders.insert(drawCycle(seed));
    // Two seeds may give the same one of the 120 possible orders, so the test asks only for more
    // than one order among twenty.
    EXPECT_GT(orders.size(), 1u);
}

TEST(ExclusiveRandomTests, ResetMakesEveryItemAvailableAgain) {
    ExclusiveRandom<int> picker({7, 8});
    picker.GetNext();
    picker.GetNext();
    ASSERT_FALSE(picker.HasNext());
    picker.Reset();
    // Collected in a set because either order is valid after a reset.
    std::set<int> drawn = {picker.GetNext(), picker.GetNext()};
    EXPECT_EQ(drawn, (std::set<int>{7, 8}));
}

TEST(ExclusiveRandomTests, SingleItemIsReturnedEveryTime) {
    ExclusiveRandom<int> picker({9});
    // Each draw uses up a whole cycle, so the second and later calls all go through the refill.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(picker.GetNext(), 9);
}

TEST(ExclusiveRandomTests, EmptyItemsFailAtConstruction) {
    try {
        ExclusiveRandom<int> picker(std::vector<int>{});
        // Reached only if the constructor accepts the empty list.
        FAIL() << "constructed from no items";
    } catch (const Engine::InvalidArgumentError& error) {
        EXPECT_STREQ(error.what(), "Items are empty.");
    }
}

}  // namespace
