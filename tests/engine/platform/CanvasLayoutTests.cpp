// The page's canvas: a phone's portrait screen filled whole at its pixel ratio, anything
// wider a centred 9:16 band, and touches mapped onto the drawing buffer's pixels.
#include <gtest/gtest.h>

#include "engine/platform/CanvasLayout.h"

using namespace Engine;

namespace {

TEST(CanvasLayoutTests, FillsPortraitScreensAndBandsWideOnes) {
    struct Case {
        double viewW, viewH, ratio;
        double cssW, cssH;
        int pixelW, pixelH;
    };
    const Case cases[] = {
        {412, 915, 2.625, 412, 915, 1082, 2402},    // a phone
        {360, 640, 3, 360, 640, 1080, 1920},        // exactly 9:16
        {1280, 720, 1, 405, 720, 405, 720},         // a desktop browser
        {1920, 1080, 1.5, 607.5, 1080, 911, 1620},  // a wide screen at 150 %
        {800, 1000, 1, 562.5, 1000, 563, 1000},     // a squarish window is no phone
        {412, 915, 0, 412, 915, 412, 915},          // no ratio reported
        {0, 600, 2, 1, 1, 1, 1},                    // a page not laid out yet
    };
    for (const Case& c : cases) {
        const CanvasLayout l = LayOutCanvas(c.viewW, c.viewH, c.ratio);
        EXPECT_DOUBLE_EQ(l.cssWidth, c.cssW) << c.viewW << "x" << c.viewH;
        EXPECT_DOUBLE_EQ(l.cssHeight, c.cssH) << c.viewW << "x" << c.viewH;
        EXPECT_EQ(l.pixelWidth, c.pixelW) << c.viewW << "x" << c.viewH;
        EXPECT_EQ(l.pixelHeight, c.pixelH) << c.viewW << "x" << c.viewH;
    }
}

TEST(CanvasLayoutTests, ThePageSafeAreaBecomesTheCanvasMarginsInItsPixels) {
    struct Case {
        const char* what;
        double viewW, viewH, ratio;
        PageInsets page;
        SafeInsets expected;
    };
    const Case cases[] = {
        {"no notch", 390, 844, 3, {}, {}},
        {"a notch and a home bar", 390, 844, 3, {47, 0, 34, 0}, {0, 102, 0, 141}},
        {"a fractional ratio rounds up", 412, 915, 2.625, {24.2, 0, 0, 0}, {0, 0, 0, 64}},
        // Sideways, the notch is on a side, beside the band: nothing of it is on the game.
        {"sideways", 844, 390, 3, {0, 0, 21, 47}, {0, 63, 0, 0}},
        {"a side margin that reaches into the band", 600, 390, 2, {0, 0, 0, 200}, {20, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const CanvasLayout l = LayOutCanvas(c.viewW, c.viewH, c.ratio);
        const double left = (c.viewW - l.cssWidth) / 2, top = (c.viewH - l.cssHeight) / 2;
        const SafeInsets got = CanvasSafeInsets(l, left, top, c.viewW, c.viewH, c.page);
        EXPECT_EQ(got.left, c.expected.left) << c.what;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.what;
        EXPECT_EQ(got.right, c.expected.right) << c.what;
        EXPECT_EQ(got.top, c.expected.top) << c.what;
    }
}

TEST(CanvasLayoutTests, TouchesLandOnDrawingBufferPixelsFromTheBottomLeft) {
    const CanvasLayout l = LayOutCanvas(412, 915, 2.625);
    EXPECT_EQ(l.ToPixels(0, 0), glm::vec2(0, 2402));
    EXPECT_NEAR(l.ToPixels(206, 457.5).x, 541, 1e-3);
    EXPECT_NEAR(l.ToPixels(206, 457.5).y, 1201, 1e-3);
    EXPECT_NEAR(l.ToPixels(412, 915).y, 0, 1e-3);
    const CanvasLayout band = LayOutCanvas(1280, 720, 1);
    EXPECT_NEAR(band.ToPixels(405, 0).x, 405, 1e-3);
    EXPECT_NEAR(band.ToPixels(405, 0).y, 720, 1e-3);
}

}  // namespace
