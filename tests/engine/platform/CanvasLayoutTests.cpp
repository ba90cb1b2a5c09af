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
