// Markup parsing of texts: colours, sizes, literal leftovers and cutting typed text.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using namespace Engine;

namespace {

// Feeds markup strings to the parser and checks the styled characters that come back, then colour
// parsing, truncation and UTF-8 decoding. This helper joins the characters into a string so tests
// can compare what would be shown; it narrows each code to one char and so suits ASCII only. The
// base colour and size passed to Parse are what characters outside tags must get.
std::string Visible(const std::vector<StyledChar>& chars) {
    std::string out;
    for (const StyledChar& c : chars) out += static_cast<char>(c.code);
    return out;
}

const glm::vec4 kWhite{1.0f};
const glm::vec4 kRed{1, 0, 0, 1};

TEST(RichTextTests, ColourTagsColourOnlyTheirCharacters) {
    const auto chars = RichText::Parse("a<color=#ff0000>b</color>c", kWhite, 20.0f);
    ASSERT_EQ(Visible(chars), "abc");
    EXPECT_EQ(chars[0].color, kWhite);
    EXPECT_FALSE(chars[0].tagged);
    EXPECT_EQ(chars[1].color, kRed);
    EXPECT_TRUE(chars[1].tagged);
    EXPECT_EQ(chars[2].color, kWhite);
}

TEST(RichTextTests, NestedTagsRestoreTheOuterStyle) {
    const auto chars =
        RichText::Parse("<color=red>a<size=40><color=#00ff0080>b</color>c</size>d</color>e", kWhite, 20.0f);
    ASSERT_EQ(Visible(chars), "abcde");
    EXPECT_EQ(chars[0].color, kRed);
    // The inner colour replaces red while the outer size 40 still applies. Its last hex pair is
    // alpha: 80 is 128, so 128 / 255. Closing it brings back red, not the base white.
    EXPECT_EQ(chars[1].color, glm::vec4(0, 1, 0, 128.0f / 255.0f));
    EXPECT_FLOAT_EQ(chars[1].size, 40.0f);
    EXPECT_EQ(chars[2].color, kRed);
    EXPECT_FLOAT_EQ(chars[2].size, 40.0f);
    EXPECT_FLOAT_EQ(chars[3].size, 20.0f);
    EXPECT_EQ(chars[4].color, kWhite);
}

struct LiteralCase {
    const char* text;
    const char* visible;
};

class RichTextLiteralTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(RichTextLiteralTest, WhatIsNotATagIsShown) {
    EXPECT_EQ(Visible(RichText::Parse(GetParam().text, kWhite, 10.0f)), GetParam().visible);
}

// A recognised tag disappears even if it is never closed, while an unknown name, a bad value such
// as two hex digits or a negative size, and a closing tag with nothing open stay as typed.
INSTANTIATE_TEST_SUITE_P(Markup, RichTextLiteralTest,
                         ::testing::Values(LiteralCase{"<b>x</b>", "x"}, LiteralCase{"<i>x</i>", "x"},
                                           LiteralCase{"a<foo>b", "a<foo>b"}, LiteralCase{"x</color>", "x</color>"},
                                           LiteralCase{"<color=#12>x", "<color=#12>x"},
                                           LiteralCase{"<size=-3>x", "<size=-3>x"}, LiteralCase{"1 < 2 > 0", "1 < 2 > 0"},
                                           LiteralCase{"<color=#ff0000>open", "open"}));

TEST(RichTextTests, PlainModeKeepsTags) {
    EXPECT_EQ(Visible(RichText::Parse("<b>x</b>", kWhite, 10.0f, false)), "<b>x</b>");
}

TEST(RichTextTests, ColourForms) {
    glm::vec4 c;
    // In the three-digit form each digit stands for a doubled pair, so f00 equals ff0000, and
    // alpha defaults to full.
    ASSERT_TRUE(RichText::ParseColor("#f00", c));
    EXPECT_EQ(c, kRed);
    ASSERT_TRUE(RichText::ParseColor("#0000FF40", c));
    EXPECT_EQ(c, glm::vec4(0, 0, 1, 64.0f / 255.0f));
    ASSERT_TRUE(RichText::ParseColor("White", c));
    EXPECT_EQ(c, kWhite);
    EXPECT_FALSE(RichText::ParseColor("#ggg", c));
    EXPECT_FALSE(RichText::ParseColor("reddish", c));
}

TEST(RichTextTests, TruncateKeepsMarkupAndClosesWhatIsOpen) {
    const std::string text = "<color=#ff0000>abc</color>d";
    EXPECT_EQ(RichText::VisibleLength(text), 4u);
    // Cutting before the first visible character must not leave an empty pair of tags behind.
    EXPECT_EQ(RichText::Truncate(text, 0), "");
    EXPECT_EQ(RichText::Truncate(text, 2), "<color=#ff0000>ab</color>");
    // The cut falls right before the text's own closing tag, which must appear once, neither lost
    // nor doubled.
    EXPECT_EQ(RichText::Truncate(text, 3), "<color=#ff0000>abc</color>");
    EXPECT_EQ(RichText::Truncate(text, 4), text);
    EXPECT_EQ(RichText::Truncate(text, 99), text);
    // Tags still open at the cut are closed innermost first, so the result stays properly nested.
    EXPECT_EQ(RichText::Truncate("<size=30><b>xy</b></size>", 1), "<size=30><b>x</b></size>");
}

TEST(RichTextTests, DecodesUtf8) {
    const auto chars = RichText::Parse("\xC3\xA9\xE2\x82\xAC!", kWhite, 10.0f);  // é € !
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].code, U'\u00e9');
    EXPECT_EQ(chars[1].code, U'\u20ac');
    // The byte FF never occurs in UTF-8, so it becomes one replacement character and decoding
    // resumes at the next byte. The literal is split because the escape would otherwise swallow
    // the "a" as another hex digit.
    EXPECT_EQ(RichText::DecodeUtf8("\xFF" "a"), std::u32string(U"\uFFFDa"));
}

}  // namespace
