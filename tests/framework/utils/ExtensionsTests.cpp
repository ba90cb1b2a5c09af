// The shared helpers: counter abbreviations, remapping, truncation, random picks,
// iteration and component-replacing copies.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/utils/Extensions.h"

namespace {

// Pins down the small shared helpers, mostly with tables of inputs and expected results, where the
// edge rows matter most: rounding at a unit's limit, reversed ranges, NaN and the ends of int.
// Tests of the random helpers seed the engine's generator first, so a failure repeats on each run.
// The iteration and copy helpers are checked for order, for writing through references and for
// leaving their input alone.
struct AbbreviationCase {
    int number;
    const char* text;
};

TEST(ExtensionsTests, GetAbbreviation) {
    // Thousands keep up to one decimal, millions two and billions three, with trailing zeros
    // dropped. The unit is chosen before rounding: 999999 is 999.999 thousands and gives "1000K",
    // not "1M". INT_MIN is listed because its magnitude does not fit in an int, so negating it
    // there would overflow.
    const AbbreviationCase cases[] = {
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1K"},
        {1001, "1K"},
        {1049, "1K"},
        {1050, "1.1K"},
        {1099, "1.1K"},
        {1250, "1.3K"},    // half away from zero
        {-1250, "-1.3K"},  // ... on both sides
        {1500, "1.5K"},
        {-1500, "-1.5K"},
        {10000, "10K"},
        {12345, "12.3K"},
        {999949, "999.9K"},
        {999999, "1000K"},
        {-999999, "-1000K"},
        {1000000, "1M"},
        {-1000000, "-1M"},
        {1005000, "1.01M"},
        {1234567, "1.23M"},
        {10500000, "10.5M"},
        {999999999, "1000M"},
        {1000000000, "1B"},
        {1234567890, "1.235B"},
        {2100000000, "2.1B"},
        {INT_MAX, "2.147B"},
        {INT_MIN, "-2.147B"},
    };
    for (const AbbreviationCase& c : cases) EXPECT_EQ(Extensions::GetAbbreviation(c.number), c.text) << c.number;
}

// The fields stand in the order of Remap's arguments: the value, the source range, then the target
// range.
struct RemapCase {
    float value, from1, to1, from2, to2, expected;
};

TEST(ExtensionsTests, RemapIsLinearAndUnclamped) {
    // The result is from2 + (value - from1) / (to1 - from1) * (to2 - from2). For 15 that is 100 +
    // 1.5 * 100 = 250, outside the target range; in the last row -3 / -10 gives 0.3.
    const RemapCase cases[] = {
        {5, 0, 10, 100, 200, 150},
        {15, 0, 10, 100, 200, 250},
        {-5, 0, 10, 100, 200, 50},
        {0.25f, 0, 1, 10, -10, 5},   // reversed target range
        {7, 10, 0, 0, 1, 0.3f},      // reversed source range
    };
    for (const RemapCase& c : cases)
        EXPECT_NEAR(Extensions::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected, 1e-5f) << c.value;
}

struct ToIntCase {
    float value;
    int expected;
};

TEST(ExtensionsTests, ToIntTruncatesTowardZero) {
    // A plain cast of NaN or of a float beyond the int range is undefined in C++, so these results
    // are the helper's own rule: NaN gives 0 and values too large or too small stop at the nearest
    // end of int.
    const ToIntCase cases[] = {
        {-1.7f, -1}, {1.7f, 1}, {-0.5f, 0}, {0.99f, 0}, {42.0f, 42}, {-3.0f, -3},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {1e10f, INT_MAX}, {-1e10f, INT_MIN},
    };
    for (const ToIntCase& c : cases) EXPECT_EQ(Extensions::ToInt(c.value), c.expected) << c.value;
}

TEST(ExtensionsTests, GetRandomStaysWithinBothEnds) {
    Engine::Random::InitState(3);
    for (int i = 0; i < 500; ++i) {
        const float value = Extensions::GetRandom({2.0f, 5.0f});
        EXPECT_GE(value, 2.0f);
        EXPECT_LE(value, 5.0f);
    }
    // A range of zero width must return its one value exactly.
    EXPECT_EQ(Extensions::GetRandom({3.0f, 3.0f}), 3.0f);
}

TEST(ExtensionsTests, GetRandomIndexCoversTheWholeRangeAndNoMore) {
    Engine::Random::InitState(11);
    const std::array<int, 4> items = {10, 20, 30, 40};
    std::set<int> seen;
    // With 400 draws over four indices a missing index is practically ruled out, and the fixed
    // seed gives the same draws each time.
    for (int i = 0; i < 400; ++i) {
        const int index = Extensions::GetRandomIndex(items);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(ExtensionsTests, GetRandomElementIsTheElementAtTheDrawnIndex) {
    const std::vector<std::string> items = {"a", "b", "c", "d", "e"};
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        Engine::Random::InitState(seed);
        const int index = Extensions::GetRandomIndex(items);
        // Seeding again makes the next call draw the same number, so the test holds only while
        // GetRandomElement uses the generator just as GetRandomIndex does.
        Engine::Random::InitState(seed);
        EXPECT_EQ(Extensions::GetRandomElement(items), items[static_cast<std::size_t>(index)]);
    }
}

TEST(ExtensionsTests, ForEachVisitsInOrderWithIndices) {
    std::vector<int> values = {4, 5, 6};
    std::vector<int> seen;
    // The number of the callback's parameters selects the form: one receives the element, two
    // receive the element and its index.
    Extensions::ForEach(values, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, values);

    std::vector<std::pair<int, int>> indexed;
    Extensions::ForEach(values, [&](int v, int i) { indexed.emplace_back(v, i); });
    EXPECT_EQ(indexed, (std::vector<std::pair<int, int>>{{4, 0}, {5, 1}, {6, 2}}));

    // A callback taking a reference changes the container itself, so elements must not be passed
    // as copies.
    Extensions::ForEach(values, [](int& v) { v *= 10; });
    EXPECT_EQ(values, (std::vector<int>{40, 50, 60}));
}

TEST(ExtensionsTests, ForEachOverAMissingSequenceDoesNothing) {
    int calls = 0;
    const std::vector<int>* missing = nullptr;
    // A null pointer counts as an empty sequence in both callback forms.
    Extensions::ForEach(missing, [&](int) { ++calls; });
    Extensions::ForEach(missing, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);

    const std::vector<int> present = {1, 2};
    Extensions::ForEach(&present, [&](int v, int i) { calls += v * 10 + i; });
    // Element times ten plus index: 1 at index 0 gives 10 and 2 at index 1 gives 21, so a swapped
    // or shifted index would change the sum.
    EXPECT_EQ(calls, 10 + 21);
}

TEST(ExtensionsTests, NewSetReplacesOneComponent) {
    // Const, so the helpers have to return a changed copy and cannot write to their argument.
    const glm::vec3 v3(1, 2, 3);
    EXPECT_EQ(Extensions::NewSetX(v3, 9), glm::vec3(9, 2, 3));
    EXPECT_EQ(Extensions::NewSetY(v3, 9), glm::vec3(1, 9, 3));
    EXPECT_EQ(Extensions::NewSetZ(v3, 9), glm::vec3(1, 2, 9));
    const glm::vec2 v2(1, 2);
    EXPECT_EQ(Extensions::NewSetX(v2, 9), glm::vec2(9, 2));
    EXPECT_EQ(Extensions::NewSetY(v2, 9), glm::vec2(1, 9));
    EXPECT_EQ(Extensions::NewSetAlpha(glm::vec4(0.1f, 0.2f, 0.3f, 1.0f), 0.5f), glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
}

}  // namespace
