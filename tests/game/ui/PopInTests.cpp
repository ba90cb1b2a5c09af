// Pop-in of panel decorations: from nothing after its delay, every time it is enabled.
#include "game/ui/PopIn.h"

#include "tests/framework/ui/UiFixture.h"

namespace {

struct PopInTest : UiTest::UiFixture {};

TEST_F(PopInTest, GrowsFromNothingAfterItsDelayEveryTimeItIsShown) {
    auto& canvas = CanvasObject();
    auto& go = Rect("Star", canvas, {0, 0}, {100, 100}, false);
    auto& pop = go.AddComponent<Vandrel::UI::PopIn>();
    pop.delay = 0.5f;
    pop.time = 0.25f;
    for (int round = 0; round < 2; ++round) {
        go.SetActive(true);
        EXPECT_EQ(pop.GetScaleX(), 0.0f) << round;
        Frame(FramesFor(0.5f) - 1);
        EXPECT_EQ(pop.GetScaleX(), 0.0f) << "still waiting";
        Frame(FramesFor(0.25f) + 2);
        EXPECT_FLOAT_EQ(pop.GetScaleX(), 1.0f);
        go.SetActive(false);
    }
}

}  // namespace
