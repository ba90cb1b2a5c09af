// Buttons: which image takes hits, click lists, show animations and when the button is
// clickable again, the attention pulse and the press feedback of each variant.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "framework/ui/ButtonColor.h"
#include "framework/ui/ButtonImage.h"
#include "framework/ui/ButtonScale.h"
#include "tests/framework/ui/UiFixture.h"

using Engine::GameObject;
using Engine::Image;
using Korvask::UI::BaseButton;
using Korvask::UI::ButtonColor;
using Korvask::UI::ButtonImage;
using Korvask::UI::ButtonScale;

namespace {

// Drives three button variants through injected input and stepped frames. MakeButton puts a
// transparent hit image on the button and a visible child image under it as target; a test then
// presses or starts an animation, steps frames of 0.125 s and reads the result. Two scales are
// kept apart: GetScaleX is the button's own, moved by the attention pulse, while TargetScale is
// the child's, moved by the scale show and by ButtonScale's press. MakeButton's listener counts
// into clicks, so a test with its own click list clears onClick first.
struct ButtonTest : UiTest::UiFixture {
    // The base fixture is constructed before this initialiser runs, so the runtime and its UI
    // subsystems already exist when the canvas is made.
    GameObject& canvas = CanvasObject();
    int clicks = 0;

    /// A button object with its own hit image and a child "Visual" image as target.
    template <class B>
    B& MakeButton(const std::string& name = "Button") {
        GameObject& go = Rect(name, canvas, {0, 0}, {300, 150});
        go.AddComponent<Image>().color.a = 0.0f;  // hit area only
        // Same size and place as the button, so a tap on the centre lies over both images and
        // raycastTarget decides which one is hit.
        Image& visual = Rect("Visual", go, {0, 0}, {300, 150}).AddComponent<Image>();
        visual.color = {0.2f, 0.6f, 1.0f, 1.0f};
        B& button = go.AddComponent<B>();
        // The target is set before creation in a layout; here we repeat the creation step.
        button.target.Reset(&visual);
        button.Awake();
        button.AddListener([this] { ++clicks; });
        return button;
    }
    Image& Target(BaseButton& b) { return *b.target; }
    static void ExpectColour(const glm::vec4& actual, const glm::vec4& expected) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "channel " << i;
    }
    float TargetScale(BaseButton& b) { return b.target->transform().localScale().x; }
};

TEST_F(ButtonTest, OnlyTheOwnImageTakesHitsAndAClickRunsTheListInOrder) {
    auto& button = MakeButton<ButtonScale>();
    std::vector<int> order;
    // Drops the counting listener from MakeButton, so the list holds just the two below.
    button.onClick.clear();
    button.AddListener([&] { order.push_back(1); });
    button.AddListener([&] { order.push_back(2); });
    EXPECT_TRUE(button.image->raycastTarget);
    EXPECT_FALSE(Target(button).raycastTarget);
    EXPECT_TRUE(button.IsInteractable());

    Tap(button.gameObject());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(ButtonTest, ClickOnAButtonWithoutActionsDoesNothing) {
    auto& button = MakeButton<ButtonColor>();
    button.onClick.clear();
    Tap(button.gameObject());  // nothing to run, nothing thrown
    EXPECT_EQ(clicks, 0);
}

// The counting listener stays in the list here, so zero clicks shows that the tap never reached
// it.
TEST_F(ButtonTest, NotInteractableButtonLetsTapsThrough) {
    auto& button = MakeButton<ButtonScale>();
    button.SetIsInteractable(false);
    EXPECT_FALSE(button.IsInteractable());
    Tap(button.gameObject());
    EXPECT_EQ(clicks, 0);
}

// The name becomes the suffix of the generated test's name, so it must be unique among the cases
// and use only letters, digits and underscores.
struct ShowCase {
    const char* name;
    bool scale;  // AnimateScaleShow, else AnimateFadeShow
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ButtonShowTest : public ButtonTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ButtonShowTest, ButtonIsNotClickableUntilItsShowAnimationEnded) {
    auto& button = MakeButton<ButtonColor>();
    const float delay = 0.5f, time = 0.25f;
    if (GetParam().scale) {
        // Both show calls set the starting value at once, not after the delay, so the target is
        // already invisible before the first frame.
        button.AnimateScaleShow(delay, time);
        EXPECT_EQ(TargetScale(button), 0.0f) << "grows from nothing";
    } else {
        button.AnimateFadeShow(delay, time);
        EXPECT_EQ(Target(button).color.a, 0.0f) << "fades in from nothing";
        EXPECT_FLOAT_EQ(Target(button).color.b, 1.0f) << "keeps its colour";
    }
    EXPECT_FALSE(button.IsInteractable());

    Tap(button.gameObject());  // 0.25 s in: still animating
    EXPECT_EQ(clicks, 0);
    // Delay and time make 0.75 s, or 6 frames. The tap used 2 and one is held back, so 3 run here
    // and the clock stands at 0.625 s.
    Frame(FramesFor(delay + time) - 2 - 1);
    EXPECT_FALSE(button.IsInteractable());
    // The first of these frames reaches 0.75 s and the second is a spare for the end step.
    Frame(2);
    EXPECT_TRUE(button.IsInteractable());
    if (GetParam().scale) {
        EXPECT_FLOAT_EQ(TargetScale(button), 1.0f);
    } else {
        EXPECT_FLOAT_EQ(Target(button).color.a, 1.0f);
    }
    // One click in total also shows that the tap made during the animation was dropped, not stored
    // for later.
    Tap(button.gameObject());
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, ButtonShowTest,
                         ::testing::Values(ShowCase{"Scale", true}, ShowCase{"Fade", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, InterruptedShowAnimationLeavesTheButtonUnclickable) {
    auto& button = MakeButton<ButtonColor>();
    button.AnimateScaleShow(0.0f, 0.5f);
    Frame(2);
    // Two frames are 0.25 s of 0.5 s, so the kill lands mid-growth. With false the target is not
    // moved on to its end value, and the step that makes the button clickable does not run.
    button.KillSequences(false);
    // Eight frames, twice the length of the animation: a tween that survived the kill would have
    // finished by now.
    Frame(FramesFor(1.0f));
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_GT(TargetScale(button), 0.0f);
    EXPECT_NE(TargetScale(button), 1.0f) << "left where the kill caught it";
}

TEST_F(ButtonTest, AttentionPulseLoopsOnTheOwnScale) {
    auto& button = MakeButton<ButtonColor>();
    button.AnimatePressMe();
    float largest = 1.0f;
    bool backToOne = false;
    for (int i = 0; i < FramesFor(2.0f); ++i) {
        Frame();
        const float s = button.GetScaleX();
        largest = std::max(largest, s);
        // Counts a return to rest only after the peak was seen; otherwise the starting scale of 1
        // would pass as a completed pulse.
        if (largest > 1.14f && s < 1.01f) backToOne = true;
    }
    EXPECT_NEAR(largest, 1.15f, 0.01f);
    EXPECT_TRUE(backToOne);
    EXPECT_TRUE(button.IsAnySequenceRunning()) << "the pulse never ends by itself";
    EXPECT_FLOAT_EQ(TargetScale(button), 1.0f) << "the pulse moves the button, not its target";
}

TEST_F(ButtonTest, PressingAScaleButtonStopsThePulseWhereItWas) {
    auto& button = MakeButton<ButtonScale>();
    button.AnimatePressMe();
    Frame(2);
    const float pulsed = button.GetScaleX();
    ASSERT_GT(pulsed, 1.0f);
    input->InjectPress(Engine::UILayout::ScreenCenter(*button.gameObject().rectTransform()));
    Frame(FramesFor(0.5f));
    // Unchanged over four frames and still above 1: the press stopped the pulse without putting
    // the button's own scale back.
    EXPECT_FLOAT_EQ(button.GetScaleX(), pulsed);
    EXPECT_NEAR(TargetScale(button), 0.8f, 1e-4f);
    input->InjectRelease();
    Frame(FramesFor(0.5f));
    EXPECT_NEAR(TargetScale(button), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(button.GetScaleX(), pulsed);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressingAColourButtonTintsAndLeavesThePulseRunning) {
    auto& button = MakeButton<ButtonColor>();
    const glm::vec4 normal = Target(button).color;
    button.AnimatePressMe();
    input->InjectPress(Engine::UILayout::ScreenCenter(*button.gameObject().rectTransform()));
    // FramesFor rounds 0.2 s (1.6 frames) up to 2, and one more frame lets the tint settle.
    Frame(FramesFor(0.2f) + 1);
    ExpectColour(Target(button).color, button.pressedColor);
    const float before = button.GetScaleX();
    Frame();
    EXPECT_NE(button.GetScaleX(), before) << "still pulsing";
    input->InjectRelease();
    Frame(FramesFor(0.2f) + 1);
    ExpectColour(Target(button).color, normal);
}

TEST_F(ButtonTest, ColourButtonHiddenWhileHeldComesBackNormal) {
    auto& button = MakeButton<ButtonColor>();
    const glm::vec4 normal = button.normalColor;
    input->InjectPress(Engine::UILayout::ScreenCenter(*button.gameObject().rectTransform()));
    Frame(FramesFor(0.2f) + 1);
    // Proves that the tint was applied; without it the final comparison would hold even if nothing
    // were restored.
    ASSERT_NE(Target(button).color, normal);
    button.gameObject().SetActive(false);
    input->InjectRelease();
    Frame();
    button.gameObject().SetActive(true);
    // Compared exactly and before another frame runs, so the colour must be back by the time
    // SetActive returns, not faded back by a tween.
    EXPECT_EQ(Target(button).color, normal);
}

TEST_F(ButtonTest, ImageButtonSwapsSpritesWhileHeld) {
    // Built by hand because MakeButton always makes a separate child as target, and this case
    // needs hit image and target to be the same.
    GameObject& go = Rect("ImageButton", canvas, {0, 0}, {200, 200});
    Image& own = go.AddComponent<Image>();
    auto& button = go.AddComponent<ButtonImage>();
    const Engine::Texture& white = Engine::Texture::White();
    auto pressed = Engine::Texture::FromPixels(1, 1, {0, 0, 0, 255});
    button.normalImage = &white;
    button.pressedImage = pressed.get();
    button.target.Reset(&own);  // the own image is also the visual
    button.Awake();
    EXPECT_TRUE(own.raycastTarget) << "an own-image target still takes hits";
    EXPECT_EQ(own.sprite(), &white);
    input->InjectPress(Engine::UILayout::ScreenCenter(*go.rectTransform()));
    // One frame is enough: the sprite is swapped outright, with no tween to wait for.
    Frame();
    EXPECT_EQ(own.sprite(), pressed.get());
    input->InjectRelease();
    Frame();
    EXPECT_EQ(own.sprite(), &white);
}

}  // namespace
