// The screen size: portrait 540 x 960 until the window or --resolution says otherwise.
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/render/Screen.h"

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

}  // namespace
