// The tutorial marker's ring: fades in every time the marker appears.
#include "game/ui/TutorialShootAim.h"

#include "tests/framework/ui/UiFixture.h"

namespace {

// Enables the ring twice and checks that each time it starts transparent and is opaque after 0.2 s
// plus one spare frame, so the second showing cannot keep the first one's alpha.
struct TutorialShootAimTest : UiTest::UiFixture {};

TEST_F(TutorialShootAimTest, FadesInOverAFifthOfASecondOnEveryEnable) {
    auto& canvas = CanvasObject();
    auto& go = Rect("Aim", canvas, {0, 0}, {200, 200}, false);
    auto& image = go.AddComponent<Engine::Image>();
    go.AddComponent<Vandrel::TutorialShootAim>();
    for (int round = 0; round < 2; ++round) {
        go.SetActive(true);
        EXPECT_EQ(image.color.a, 0.0f) << round;
        Frame(FramesFor(0.2f) + 1);
        EXPECT_FLOAT_EQ(image.color.a, 1.0f) << round;
        go.SetActive(false);
    }
}

}  // namespace
