// The debug overlay's haptic pulse label: a developer readout, drawn only while the
// debug overlay is on.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/services/Haptics.h"
#include "engine/debug/HapticsPulseDisplay.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

namespace {
// The overlay switch, the haptics and the screen size are static state that outlives a test, so
// the constructor sets them and the destructor puts them back. The runtime is a member and so
// exists before the body adds to it.
struct PulseFixture : ::testing::Test {
    Runtime runtime;
    PulseFixture() {
        Application::SetDebugOverlay(true);
        Haptics::Reset();
        Screen::SetResolution(540, 960);
        runtime.AddSubsystem<UISystem>();
        GameObject::Create("Debug").AddComponent<HapticsPulseDisplay>();
    }
    ~PulseFixture() override {
        Application::SetDebugOverlay(false);
        Haptics::Reset();
        Screen::Reset();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : GUI::labels()) out.push_back(l.text);
        return out;
    }
};
}  // namespace

TEST_F(PulseFixture, ShowsTheLastPatternForAMomentAndFades) {
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(Texts().empty());
    Haptics::Play(HapticPattern::Success);
    runtime.Frame(1.0f / 60.0f);
    // ASSERT rather than EXPECT, because the next lines index the first label and must not run
    // when there is none.
    ASSERT_EQ(Texts(), std::vector<std::string>{"haptic: success"});
    const float firstAlpha = GUI::labels()[0].style.color.a;
    const int firstSize = GUI::labels()[0].style.fontSize;
    // With the frame above this makes 16 frames, about 0.27 s: the label is still shown but
    // already fainter and smaller. The second loop brings it to 31 frames, about 0.52 s.
    for (int i = 0; i < 15; ++i) runtime.Frame(1.0f / 60.0f);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_LT(GUI::labels()[0].style.color.a, firstAlpha);
    EXPECT_LT(GUI::labels()[0].style.fontSize, firstSize);
    for (int i = 0; i < 15; ++i) runtime.Frame(1.0f / 60.0f);  // past 0.4 s
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PulseFixture, DrawsNothingWhileTheDebugOverlayIsOffAndComesBackWhenItIsOn) {
    Application::SetDebugOverlay(false);
    Haptics::Play(HapticPattern::Failure);
    // Ten frames take about 0.17 s, well short of 0.4 s, so the label still has time left when the
    // overlay returns.
    for (int i = 0; i < 10; ++i) {
        runtime.Frame(1.0f / 60.0f);
        EXPECT_TRUE(Texts().empty());
    }
    Application::SetDebugOverlay(true);  // F3 in a window
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(Texts(), std::vector<std::string>{"haptic: failure"});
}

// A plain TEST, since PulseFixture turns the overlay on. It also relies on that fixture's
// destructor having turned it off again.
TEST(DebugOverlayTests, IsOffUnlessAskedFor) { EXPECT_FALSE(Application::debugOverlay()); }
