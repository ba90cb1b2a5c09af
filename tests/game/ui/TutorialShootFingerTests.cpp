// The tutorial's finger: fades in and keeps pressing while the marker is up.
#include "game/ui/TutorialShootFinger.h"

#include "tests/framework/ui/UiFixture.h"

namespace {

// Runs the finger for a second, sampling its scale each frame to find the smallest size of the
// press, then hides it and checks that its animation stops.
struct TutorialShootFingerTest : UiTest::UiFixture {};

TEST_F(TutorialShootFingerTest, FadesInAndPressesBetweenFullAndFourFifthsSize) {
    auto& canvas = CanvasObject();
    auto& go = Rect("Finger", canvas, {0, 0}, {140, 210}, false);
    auto& image = go.AddComponent<Engine::Image>();
    auto& finger = go.AddComponent<Vandrel::TutorialShootFinger>();
    go.SetActive(true);
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_EQ(finger.GetScaleX(), 1.0f);
    float smallest = 1.0f;
    for (int i = 0; i < FramesFor(1.0f); ++i) {
        Frame();
        smallest = std::min(smallest, finger.GetScaleX());
    }
    EXPECT_FLOAT_EQ(image.color.a, 1.0f);
    EXPECT_NEAR(smallest, 0.8f, 0.01f);
    EXPECT_TRUE(finger.IsAnySequenceRunning()) << "pressing until hidden";
    go.SetActive(false);
    // The press loops without an end of its own, so disabling the object has to stop it.
    EXPECT_FALSE(finger.IsAnySequenceRunning());
}

}  // namespace
