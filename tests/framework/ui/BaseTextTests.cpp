// The text wrapper: setters, preferred size and the colour, fade and typing tweens.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseText.h"
#include "tests/framework/ui/UiFixture.h"

using Engine::GameObject;
using Korvask::UI::BaseText;

namespace {

struct BaseTextTest : UiTest::UiFixture {
    GameObject& canvas = CanvasObject();
    // The Text is added before the wrapper, which works on the Text of its own object. The canvas
    // member is initialised first and serves as the parent.
    BaseText& Make() {
        GameObject& go = Rect("Label", canvas, {0, 0}, {600, 100});
        auto& text = go.AddComponent<Engine::Text>();
        text.fontSize = 60;
        return go.AddComponent<BaseText>();
    }
};

TEST_F(BaseTextTest, SettersWriteTheTextAndTheNumberInPlainDigits) {
    BaseText& t = Make();
    ASSERT_EQ(t.GetTextComponent(), t.gameObject().GetComponent<Engine::Text>());
    t.SetText("LEVEL 3");
    EXPECT_EQ(t.GetTextComponent()->text, "LEVEL 3");
    t.SetText(-1204);
    EXPECT_EQ(t.GetTextComponent()->text, "-1204");
}

TEST_F(BaseTextTest, PreferredWidthFollowsTheText) {
    BaseText& t = Make();
    t.SetText("1");
    const float one = t.GetPreferredWidth();
    t.SetText("1111");
    // Four digits are required to be wider than three times one digit, not exactly four times, so
    // the check doesn't depend on exact glyph spacing.
    EXPECT_GT(t.GetPreferredWidth(), 3.0f * one);
    EXPECT_GT(t.GetPreferredHeight(), 0.0f);
}

TEST_F(BaseTextTest, TypingRevealsCharactersInOrderAndKeepsMarkupWhole) {
    BaseText& t = Make();
    const std::string target = "GO <color=#ff0000>NOW</color>!";
    auto tween = t.TweenText(target, 1.0f);
    std::vector<std::string> seen;
    // One frame more than the duration needs is run, so the last sample is taken after the tween
    // has ended and must equal the target, markup included.
    for (int i = 0; i < FramesFor(1.0f) + 1; ++i) {
        Frame();
        seen.push_back(t.GetTextComponent()->text);
    }
    EXPECT_EQ(seen.back(), target);
    size_t previous = 0;
    for (const std::string& s : seen) {
        // Tags don't count towards the visible length. Comparing raw string lengths would mix
        // markup with typed characters, and a cut inside a tag would go unnoticed.
        const size_t visible = Engine::RichText::VisibleLength(s);
        EXPECT_GE(visible, previous) << s;
        previous = visible;
        // Every intermediate text is a prefix of the whole in visible characters, never scrambled.
        EXPECT_EQ(Engine::RichText::Truncate(target, visible), s);
    }
    // The first frame must not show the full text already. Without this check, a tween that wrote
    // the target at once would pass everything above.
    EXPECT_LT(Engine::RichText::VisibleLength(seen.front()), Engine::RichText::VisibleLength(target));
}

TEST_F(BaseTextTest, ColourAndFadeTweensReachTheirEnds) {
    BaseText& t = Make();
    t.TweenColor({1, 0, 0, 1}, 0.5f);
    Frame(FramesFor(0.5f) + 1);
    EXPECT_EQ(t.GetTextComponent()->color, glm::vec4(1, 0, 0, 1));
    t.TweenFade(0.25f, 0.5f);
    Frame(FramesFor(0.5f) + 1);
    // The fade changes alpha only: red must still be 1 from the colour tween before it, so the two
    // can be used one after the other without losing the colour.
    EXPECT_FLOAT_EQ(t.GetTextComponent()->color.a, 0.25f);
    EXPECT_FLOAT_EQ(t.GetTextComponent()->color.r, 1.0f);
}

}  // namespace
