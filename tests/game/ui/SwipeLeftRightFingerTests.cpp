// A swipe hint: starts at its left end and swipes to the right end and back, forever.
#include "game/ui/SwipeLeftRightFinger.h"

#include "tests/framework/ui/UiFixture.h"

namespace {

// Steps a looping swipe frame by frame and checks its position at both ends, halfway, and after it
// is hidden and shown again.
struct SwipeLeftRightFingerTest : UiTest::UiFixture {};

TEST_F(SwipeLeftRightFingerTest, SwipesBetweenItsEndsAndRestartsFromTheLeftWhenShownAgain) {
    auto& canvas = CanvasObject();
    // Created inactive, so the ends, time and ease are set before the first enable starts the
    // swipe.
    auto& go = Rect("Swipe", canvas, {0, 0}, {100, 100}, false);
    auto& swipe = go.AddComponent<Vandrel::UI::SwipeLeftRightFinger>();
    swipe.leftX = -200;
    swipe.rightX = 200;
    swipe.time = 0.5f;
    swipe.SetEaseName("Linear");
    go.SetActive(true);
    EXPECT_EQ(swipe.GetAnchoredPositionX(), -200.0f);
    Frame(FramesFor(0.5f));
    EXPECT_NEAR(swipe.GetAnchoredPositionX(), 200.0f, 1e-3f);
    Frame(FramesFor(0.5f));
    EXPECT_NEAR(swipe.GetAnchoredPositionX(), -200.0f, 1e-3f);
    Frame(FramesFor(0.25f));
    // With a linear ease, 0.25 s is half of a 0.5 s sweep, halfway between -200 and 200.
    EXPECT_NEAR(swipe.GetAnchoredPositionX(), 0.0f, 1e-3f) << "looping";
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(swipe.GetAnchoredPositionX(), -200.0f);
    EXPECT_THROW(swipe.SetEaseName("Wobbly"), Engine::InvalidArgumentError);
}

}  // namespace
