// A logo on a cover fades with the cover.
#include "game/ui/FadeWithParent.h"

#include "tests/framework/ui/UiFixture.h"

namespace {

// The child's alpha is worked out again each frame as its own starting alpha times the parent's
// current one, so 0.8 under a parent at 0.5 shows as 0.4 and under 0 vanishes.
struct FadeWithParentTest : UiTest::UiFixture {};

TEST_F(FadeWithParentTest, ChildAlphaIsItsOwnTimesTheParents) {
    auto& canvas = CanvasObject();
    auto& coverObject = Rect("Cover", canvas);
    auto& cover = coverObject.AddComponent<Engine::Image>();
    auto& logoObject = Rect("Tagline", coverObject);
    auto& logo = logoObject.AddComponent<Engine::Image>();
    logo.color.a = 0.8f;
    logoObject.AddComponent<Vandrel::UI::FadeWithParent>();
    for (float a : {1.0f, 0.5f, 0.0f}) {
        cover.color.a = a;
        Frame();
        EXPECT_FLOAT_EQ(logo.color.a, 0.8f * a) << a;
    }
}

}  // namespace
