// Text measurement and drawing: preferred sizes, markup colours, alignment, wrapping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Application.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;

namespace {

struct TextTest : ::testing::Test {
    UiTest::World world{1080, 1920};  // scale 1: canvas units are pixels

    Text& MakeText(const std::string& s, float size = 40.0f, glm::vec2 box = {600, 200}) {
        Text& t = world.Rect("Text", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, box).AddComponent<Text>();
        t.text = s;
        t.fontSize = size;
        return t;
    }
    std::vector<UiQuad> Draw() { return world.ui->BuildDrawList(1080, 1920); }
};

TEST_F(TextTest, PreferredWidthGrowsWithTheString) {
    Text& t = MakeText("1");
    const float one = t.preferredWidth();
    t.text = "11";
    const float two = t.preferredWidth();
    t.text = "1500";
    const float four = t.preferredWidth();
    t.text = "1.5K";
    const float abbreviated = t.preferredWidth();
    EXPECT_GT(one, 10.0f);
    EXPECT_NEAR(two, 2 * one, 0.5f);  // same glyph twice
    EXPECT_GT(four, two);
    EXPECT_LT(abbreviated, four);  // a point is narrower than a digit
    t.text = "";
    EXPECT_FLOAT_EQ(t.preferredWidth(), 0.0f);
}

TEST_F(TextTest, SizesScaleLinearlyAndDoNotDependOnTheScreen) {
    Text& t = MakeText("Level 7", 40.0f);
    const float w40 = t.preferredWidth();
    const float h40 = t.preferredHeight();
    t.fontSize = 80.0f;
    EXPECT_NEAR(t.preferredWidth(), 2 * w40, 1e-3f);
    EXPECT_NEAR(t.preferredHeight(), 2 * h40, 1e-3f);

    UISystem::RefreshLayout(540, 960);
    t.fontSize = 40.0f;
    EXPECT_NEAR(t.preferredWidth(), w40, 1e-4f);
}

// An outline is every glyph's rim, in its colour, first, then the faces over all of them
// (a rim never hides the glyph beside it); it fades with the text and is never thinner
// than a pixel.
TEST_F(TextTest, AnOutlineRimsEveryGlyphUnderTheFace) {
    Text& t = MakeText("AB", 40.0f);
    t.color = {1, 1, 1, 0.5f};
    const std::vector<UiQuad> plain = Draw();
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].rim, 0.0f);
    t.outlineColor = {0.1f, 0.05f, 0.2f, 1.0f};
    for (float width : {0.25f, 3.0f}) {  // a quarter pixel at scale 1 is drawn as one pixel
        t.outlineWidth = width;
        const std::vector<UiQuad> rimmed = Draw();
        ASSERT_EQ(rimmed.size(), 4u);
        for (size_t i = 0; i < 2; ++i) {
            const UiQuad& rim = rimmed[i];
            EXPECT_EQ(rim.color, glm::vec4(0.1f, 0.05f, 0.2f, 0.5f)) << i;
            EXPECT_FLOAT_EQ(rim.rim, std::max(1.0f, width)) << i;
            // The glyph's own place and picture: the renderer widens it.
            EXPECT_EQ(rim.min, plain[i].min) << i;
            EXPECT_EQ(rim.max, plain[i].max) << i;
            EXPECT_EQ(rim.uv, plain[i].uv) << i;
            EXPECT_EQ(rim.texture, plain[i].texture) << i;
            // The faces come last, unchanged.
            EXPECT_EQ(rimmed[2 + i].min, plain[i].min) << i;
            EXPECT_EQ(rimmed[2 + i].color, plain[i].color) << i;
            EXPECT_EQ(rimmed[2 + i].rim, 0.0f) << i;
        }
    }
    t.outlineColor.a = 0.0f;
    EXPECT_EQ(Draw().size(), 2u);
}

TEST_F(TextTest, PreferredHeightCountsLines) {
    Text& t = MakeText("A");
    const float one = t.preferredHeight();
    EXPECT_GT(one, 40.0f);  // a line is taller than the em (ascent + descent + gap)
    t.text = "A\nB\nC";
    EXPECT_NEAR(t.preferredHeight(), 3 * one, 1e-3f);
    t.lineSpacing = 2.0f;
    EXPECT_NEAR(t.preferredHeight(), 6 * one, 1e-3f);
}

TEST_F(TextTest, WrappingBreaksAtSpacesToFitTheWidth) {
    Text& t = MakeText("tap to shoot the plungers", 40.0f, {200, 100});
    const float line = t.preferredHeight();
    const float unwrapped = t.preferredWidth();
    t.wrap = true;
    EXPECT_GT(t.preferredHeight(), 2 * line);
    EXPECT_FLOAT_EQ(t.preferredWidth(), unwrapped);  // the width it would like stays the same
    for (const UiQuad& q : Draw()) {
        // Every glyph stays inside the 200-wide box centred on 540 (give a pixel for rounding).
        EXPECT_GE(q.min.x, 440.0f - 1.0f);
        EXPECT_LE(q.max.x, 640.0f + 1.0f);
    }
}

TEST_F(TextTest, ColourTagsChangeGlyphColours) {
    Text& t = MakeText("a<color=#ff0000>b</color>c");
    t.color = {1, 1, 1, 0.5f};
    const auto quads = Draw();
    ASSERT_EQ(quads.size(), 3u);  // tags draw nothing
    EXPECT_EQ(quads[0].color, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(quads[1].color, glm::vec4(1, 0, 0, 0.5f));  // the text's alpha still fades it
    EXPECT_EQ(quads[2].color, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_LT(quads[0].max.x, quads[1].max.x);
    EXPECT_LT(quads[1].max.x, quads[2].max.x);
    for (const UiQuad& q : quads) ASSERT_NE(q.texture, nullptr);
}

TEST_F(TextTest, SizeTagsResizeTheirGlyphs) {
    Text& t = MakeText("<size=80>W</size>", 40.0f);
    const float tagged = t.preferredWidth();
    t.text = "W";
    const float plain = t.preferredWidth();
    EXPECT_NEAR(tagged, 2 * plain, 1e-3f);
    t.text = "W<size=80>W</size>";
    const auto quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].max.y - quads[1].min.y, 2 * (quads[0].max.y - quads[0].min.y), 2.0f);
}

struct AlignCase {
    TextAnchor anchor;
    float h;  // where the glyphs' box sits across the rectangle: 0 left, 0.5 centre, 1 right
    float v;  // 1 top, 0.5 middle, 0 bottom
};

class TextAlignmentTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignmentTest, BlockSitsWhereTheAlignmentSays) {
    const AlignCase& c = GetParam();
    Text& t = MakeText("Hi", 40.0f, {600, 400});
    t.alignment = c.anchor;
    const auto quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    const float left = quads[0].min.x, right = quads[1].max.x;
    const float top = std::max(quads[0].max.y, quads[1].max.y), bottom = std::min(quads[0].min.y, quads[1].min.y);
    // Box: x 240..840, y 760..1160. The glyphs fill most of their advance and line box.
    const float inkX = (left + right) * 0.5f;
    const float slackX = 600 - t.preferredWidth();
    EXPECT_NEAR(inkX, 240 + t.preferredWidth() * 0.5f + slackX * c.h, 6.0f);
    const float inkY = (top + bottom) * 0.5f;
    const float slackY = 400 - t.preferredHeight();
    EXPECT_NEAR(inkY, 760 + t.preferredHeight() * 0.5f + slackY * c.v, 12.0f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignmentTest,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 1},
                                           AlignCase{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                           AlignCase{TextAnchor::LowerRight, 1, 0},
                                           AlignCase{TextAnchor::UpperCenter, 0.5f, 1},
                                           AlignCase{TextAnchor::MiddleLeft, 0, 0.5f}));

TEST_F(TextTest, GlyphsAreBakedNearTheirDrawnSize) {
    Text& t = MakeText("8", 100.0f);
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    const float big = quads[0].max.y - quads[0].min.y;

    // Half the screen: half the pixels, from a smaller atlas.
    UISystem::RefreshLayout(540, 960);
    quads = world.ui->BuildDrawList(540, 960);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].max.y - quads[0].min.y, big / 2, 1.5f);
    EXPECT_LT(quads[0].texture->width * quads[0].texture->height, 2048 * 2048 + 1);
    (void)t;
}

// An atlas page keeps only glyph coverage on the CPU and makes its RGBA pixels when read;
// what it reads must be what the glyphs baked, before and after the renderer drops the
// RGBA copy, and a glyph added later must show up.
TEST_F(TextTest, AtlasPagesReadAsWhiteWithTheGlyphCoverageAsAlpha) {
    MakeText("I", 60.0f);
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    const Texture& page = *quads[0].texture;
    // Inside the bar of the "I" (centre of its atlas box) the glyph is solid; the corner
    // of the page is empty.
    const int cx = static_cast<int>((quads[0].uv.x + quads[0].uv.z) / 2 * static_cast<float>(page.width));
    const int cy = static_cast<int>((quads[0].uv.y + quads[0].uv.w) / 2 * static_cast<float>(page.height));
    EXPECT_EQ(page.PixelAt(cx, cy), 0xFFFFFFFFu);
    EXPECT_EQ(page.PixelAt(0, 0), 0xFFFFFF00u);
    const std::vector<uint8_t> before = page.pixels;
    // The GPU copy is made from the coverage: it must be the alpha the page reads as.
    ASSERT_TRUE(page.coverage);
    ASSERT_EQ(page.coverage->size() * 4, before.size());
    for (size_t i = 0; i < page.coverage->size(); ++i) ASSERT_EQ((*page.coverage)[i], before[i * 4 + 3]) << i;
    page.pixels.ReleaseDecoded();
    EXPECT_TRUE(page.pixels == before);

    const uint64_t version = page.version;
    MakeText("II", 60.0f);  // same glyph, same page: nothing new
    Draw();
    EXPECT_EQ(page.version, version);
    MakeText("W", 60.0f);
    quads = Draw();
    EXPECT_GT(page.version, version);
    const std::vector<uint8_t> after = page.pixels;
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 3; i < after.size(); i += 4) changed += after[i] != before[i];
    EXPECT_GT(changed, 50u);  // the W's coverage
    for (size_t i = 0; i < page.coverage->size(); ++i) ASSERT_EQ((*page.coverage)[i], after[i * 4 + 3]) << i;
    for (size_t i = 0; i < after.size(); i += 4) ASSERT_EQ(after[i] & after[i + 1] & after[i + 2], 255) << i;
}

// A size's first atlas page is a band a few rows tall: a caption (what most sizes show)
// does not pay for a square page, on the GPU or in the coverage kept on the CPU. Text that
// fills the band goes on to square pages; glyphs baked earlier stay where they were, and
// every quad still points at its own glyph's ink.
// The default font, looked up once rather than at every text drawn, is looked up again
// when the assets folder changes: the one shipped in the folder in use.
TEST_F(TextTest, TheDefaultFontIsTheOneOfTheAssetsFolderInUse) {
    const std::filesystem::path saved = Application::assetsPath();
    Font::ClearCache();
    const std::string first = Font::Get().path();
    EXPECT_EQ(&Font::Get(), &Font::Get(first));
    const auto other = std::filesystem::temp_directory_path() / ("plunger-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(other / "fonts");
    std::filesystem::copy_file(first, other / "fonts/DejaVuSans-Bold.ttf", std::filesystem::copy_options::overwrite_existing);
    Application::SetAssetsPath(other);
    const std::string second = Font::Get().path();
    Application::SetAssetsPath(saved);
    EXPECT_EQ(second, (other / "fonts/DejaVuSans-Bold.ttf").string());
    EXPECT_EQ(Font::Get().path(), first);
    Font::ClearCache();
    std::filesystem::remove_all(other);
}

TEST_F(TextTest, AFirstPageIsABandAndLaterPagesAreSquare) {
    MakeText("Level 7", 96.0f, {1000, 200});
    const std::vector<UiQuad> caption = Draw();
    ASSERT_EQ(caption.size(), 6u);
    const Texture& band = *caption[0].texture;
    EXPECT_LE(band.height * 2, band.width);
    ASSERT_TRUE(band.coverage);
    EXPECT_EQ(band.coverage->size(), static_cast<size_t>(band.width) * static_cast<size_t>(band.height));

    MakeText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 96.0f, {1000, 200});
    const std::vector<UiQuad> all = Draw();
    ASSERT_EQ(all.size(), caption.size() + 62);
    for (size_t i = 0; i < caption.size(); ++i) {
        EXPECT_EQ(all[i].texture, caption[i].texture) << i;
        EXPECT_EQ(all[i].uv, caption[i].uv) << i;
    }
    std::set<const Texture*> pages;
    std::map<const Texture*, std::vector<glm::ivec4>> boxes;
    for (const UiQuad& q : all) {
        const Texture& page = *q.texture;
        pages.insert(&page);
        if (&page != &band) {
            EXPECT_EQ(page.width, page.height);
        }
        // The quad's texel box: x0, y0 (top row), x1, y1.
        const glm::ivec4 box(std::lround(q.uv.x * float(page.width)), std::lround(q.uv.w * float(page.height)),
                             std::lround(q.uv.z * float(page.width)), std::lround(q.uv.y * float(page.height)));
        ASSERT_TRUE(box.x < box.z && box.y < box.w && box.z <= page.width && box.w <= page.height);
        int ink = 0;
        for (int y = box.y; y < box.w; ++y)
            for (int x = box.x; x < box.z; ++x) ink = std::max<int>(ink, (*page.coverage)[size_t(y) * size_t(page.width) + size_t(x)]);
        EXPECT_GT(ink, 200) << "glyph box " << box.x << "," << box.y << " on " << page.name;
        auto& placed = boxes[&page];
        if (std::find(placed.begin(), placed.end(), box) == placed.end()) placed.push_back(box);
    }
    EXPECT_GE(pages.size(), 2u);
    for (const auto& [page, placed] : boxes) {
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const glm::ivec4 a = placed[i], b = placed[j];
                EXPECT_TRUE(a.z <= b.x || b.z <= a.x || a.w <= b.y || b.w <= a.y) << "glyph boxes overlap on " << page->name;
            }
    }
}

}  // namespace
