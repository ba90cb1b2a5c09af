// The screen size: portrait 540 x 960 until the window or --resolution says otherwise.
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/platform/Screen.h"

using namespace Engine;

namespace {

TEST(ScreenTests, DefaultsToPortraitAndTakesValidSizesOnly) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    Screen::SetResolution(720, 1280);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    EXPECT_THROW(Screen::SetResolution(0, 100), InvalidArgumentError);
    EXPECT_THROW(Screen::SetResolution(100, -1), InvalidArgumentError);
    EXPECT_EQ(Screen::width(), 720);  // a refused size changes nothing
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 540);
}

// A window of another shape keeps the game portrait, centred between bars.
TEST(ScreenTests, FitsThePortraitGameIntoAnyWindowBetweenBars) {
    struct Case {
        int surfaceW, surfaceH;
        int w, h, x, y;
    };
    const Case cases[] = {
        {540, 960, 540, 960, 0, 0},      // the game's own shape: no bars
        {800, 700, 394, 700, 203, 0},    // landscape: pillarbox
        {540, 1200, 540, 960, 0, 120},   // taller than 9:16: letterbox
        {1080, 1920, 1080, 1920, 0, 0},  // full HD portrait
        {1920, 1080, 608, 1080, 656, 0}, // full HD landscape
        {1, 1, 1, 1, 0, 0},              // never below a pixel
    };
    for (const Case& c : cases) {
        Screen::FitInto(c.surfaceW, c.surfaceH, 9.0f / 16.0f);
        SCOPED_TRACE(std::to_string(c.surfaceW) + "x" + std::to_string(c.surfaceH));
        EXPECT_EQ(Screen::width(), c.w);
        EXPECT_EQ(Screen::height(), c.h);
        EXPECT_EQ(Screen::viewportX(), c.x);
        EXPECT_EQ(Screen::viewportY(), c.y);
        EXPECT_EQ(Screen::surfaceWidth(), c.surfaceW);
        EXPECT_EQ(Screen::surfaceHeight(), c.surfaceH);
    }
    EXPECT_THROW(Screen::FitInto(0, 100, 0.5f), InvalidArgumentError);
    EXPECT_THROW(Screen::FitInto(100, 100, 0.0f), InvalidArgumentError);
    // A plain resolution fills the surface again.
    Screen::SetResolution(270, 480);
    EXPECT_EQ(Screen::viewportX(), 0);
    EXPECT_EQ(Screen::surfaceWidth(), 270);
    Screen::Reset();
}

}  // namespace
