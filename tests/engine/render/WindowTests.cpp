// The window's first size: the game's own when the display has room, else scaled down
// to 90 % of the display's usable area, keeping the game's shape.
#include <gtest/gtest.h>

#include "engine/platform/Window.h"

using namespace Engine;

namespace {

TEST(WindowTests, TheFirstSizeFitsTheDisplayItOpensOn) {
    struct Case {
        int usableW, usableH;
        WindowSize expected;
    };
    const Case cases[] = {
        {1920, 1200, {540, 960}},  // room enough: 960 <= 90 % of 1200
        {1920, 1040, {527, 936}},  // a 1080p desktop with a task bar: 90 % of 1040 is 936
        {1366, 728, {368, 655}},   // a small laptop
        {480, 1920, {432, 768}},   // a narrow display: the width decides
        {540, 960, {486, 864}},    // exactly the game's size is more than 90 %
    };
    for (const Case& c : cases) {
        const WindowSize got = FitWindowToDisplay(540, 960, c.usableW, c.usableH);
        EXPECT_EQ(got, c.expected) << c.usableW << "x" << c.usableH << " gave " << got.width << "x" << got.height;
        EXPECT_LE(got.height, 0.9 * c.usableH);
        EXPECT_NEAR(static_cast<double>(got.width) / got.height, 9.0 / 16.0, 0.002);
    }
}

}  // namespace
