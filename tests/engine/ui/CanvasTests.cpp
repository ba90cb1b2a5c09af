// Canvas scaling from the reference resolution and rect-transform layout on screen.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;

namespace {

// Checks how canvas units turn into screen pixels and which quads are drawn in which order. The
// tests add rects to a UiTest::World canvas, lay it out with UISystem::RefreshLayout for a given
// screen size and compare the ScreenRect results, or read the quads from BuildDrawList. The scale
// comes from a 1080 x 1920 reference, so a 540 x 960 screen halves everything. Rectangles are
// given by their lower-left corner and size, with y pointing up.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 size, float tol = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, tol);
    EXPECT_NEAR(r.min.y, min.y, tol);
    EXPECT_NEAR(r.size.x, size.x, tol);
    EXPECT_NEAR(r.size.y, size.y, tol);
}

struct LayoutCase {
    const char* what;
    // The size is added to the span between the anchors: anchors 0 and 1 on a width of 1080 with a
    // size of -40 give 1040, while equal anchors leave the size as it is. The position moves the
    // pivot away from the anchor point: the centred case has its pivot at x = 540, and 540 - 0.5 *
    // 200 = 440.
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    // Expected rectangle in canvas units on a 1080 x 1920 canvas.
    glm::vec2 expectMin, expectSize;
};

// Combine pairs each layout with each screen, which is why the expected values are kept in canvas
// units and scaled inside the test.
class CanvasLayoutTest : public ::testing::TestWithParam<std::tuple<LayoutCase, glm::ivec2>> {};

TEST_P(CanvasLayoutTest, RectLandsWhereAnchorsSayOnEveryPhoneSize) {
    const auto& [c, screen] = GetParam();
    UiTest::World world(screen.x, screen.y);
    GameObject& go = world.Rect("R", nullptr, c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
    UISystem::RefreshLayout(screen.x, screen.y);

    // Both screens have the reference's 9:16 shape, so the width alone gives the scale and the
    // canvas stays 1080 x 1920 units.
    const float scale = static_cast<float>(screen.x) / 1080.0f;
    EXPECT_FLOAT_EQ(world.canvas->scaleFactor(), scale);
    EXPECT_NEAR(world.canvas->size().x, 1080.0f, 1e-3f);
    EXPECT_NEAR(world.canvas->size().y, 1920.0f, 1e-3f);
    ExpectRect(UILayout::ScreenRect(*go.rectTransform()), c.expectMin * scale, c.expectSize * scale);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, CanvasLayoutTest,
    ::testing::Combine(
        ::testing::Values(
            LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {200, 100}},
            LayoutCase{"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 100}, {100, 50}, {200, 100}},
            LayoutCase{"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {970, 1810}, {100, 100}},
            LayoutCase{"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20},
                       {1040, 1880}},
            LayoutCase{"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 120}, {0, 1770}, {1080, 120}}),
        ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1080, 1920))));

TEST(CanvasTests, ScaleBlendsWidthAndHeightOnOtherAspects) {
    UiTest::World world(1080, 1080);
    Canvas& canvas = *world.canvas;
    canvas.matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(canvas.ScaleFactorFor(1080, 1080), 1.0f);        // by width
    canvas.matchWidthOrHeight = 1.0f;
    // By height the scale is 1080 / 1920 = 0.5625.
    EXPECT_FLOAT_EQ(canvas.ScaleFactorFor(1080, 1080), 0.5625f);     // by height
    canvas.matchWidthOrHeight = 0.5f;
    // The square root of 1.0 * 0.5625 is 0.75; a plain average would give 0.78125.
    EXPECT_FLOAT_EQ(canvas.ScaleFactorFor(1080, 1080), 0.75f);       // geometric mean

    // A stretched panel still covers the whole (wider) canvas.
    GameObject& panel = world.Rect("Panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    UISystem::RefreshLayout(1080, 1080);
    // 1080 pixels at a scale of 0.75 are 1440 canvas units.
    EXPECT_NEAR(canvas.size().x, 1440.0f, 1e-2f);
    ExpectRect(UILayout::ScreenRect(*panel.rectTransform()), {0, 0}, {1080, 1080}, 1e-2f);
}

TEST(CanvasTests, ChildrenFollowTheirParentsScaleAndPlace) {
    UiTest::World world(1080, 1920);
    // A holder at the centre, pulsed to twice its size, with a child to its right.
    GameObject& holder = world.Rect("Holder", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    GameObject& child = world.Rect("Child", &holder, {1, 0.5f}, {1, 0.5f}, {50, 0}, {40, 40});
    UISystem::RefreshLayout(1080, 1920);
    // The child's anchor is the holder's right edge, 100 from the centre at 540; its own centre
    // lies 50 further and its left edge 20 back, which gives x = 670.
    ExpectRect(UILayout::ScreenRect(*child.rectTransform()), {540 + 100 + 50 - 20, 960 - 20}, {40, 40});

    holder.transform().SetLocalScale(glm::vec3(2.0f));
    // There is no RefreshLayout after the scale change, so ScreenRect has to use the current
    // transforms. The child's distance from the holder's centre doubles from 130 to 260, putting
    // its left edge at 800, and its size doubles to 80.
    ExpectRect(UILayout::ScreenRect(*child.rectTransform()), {540 + 2 * (100 + 50 - 20), 960 - 40}, {80, 80});
}

TEST(CanvasTests, ResizingTheScreenRelaysOutEverything) {
    UiTest::World world(540, 960);
    GameObject& corner = world.Rect("Corner", nullptr, {1, 0}, {1, 0}, {-50, 50}, {100, 100});
    UISystem::RefreshLayout(540, 960);
    // At half scale the offset of -50 canvas units is 25 pixels.
    EXPECT_NEAR(UILayout::ScreenCenter(*corner.rectTransform()).x, 540 - 25, 1e-3f);

    UISystem::RefreshLayout(1080, 1920);
    EXPECT_NEAR(UILayout::ScreenCenter(*corner.rectTransform()).x, 1080 - 50, 1e-3f);
    EXPECT_NEAR(UILayout::ScreenCenter(*corner.rectTransform()).y, 50, 1e-3f);
}

TEST(CanvasTests, HigherSortingOrderDrawsLater) {
    UiTest::World world;
    world.ImageAt("Low", {0, 0}).color = {1, 0, 0, 1};
    GameObject& top = GameObject::Create("TopCanvas", nullptr, true);
    top.AddComponent<Canvas>().sortingOrder = 5;
    world.ImageAt("High", {0, 0}, 200, &top).color = {0, 1, 0, 1};
    world.canvas->sortingOrder = 1;

    // The sorting orders are read when the list is built: 1 comes before 5 here, and raising the
    // first canvas to 9 further down swaps the two quads.
    auto quads = world.ui->BuildDrawList(540, 960);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(quads[1].color, glm::vec4(0, 1, 0, 1));

    world.canvas->sortingOrder = 9;
    quads = world.ui->BuildDrawList(540, 960);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].color, glm::vec4(1, 0, 0, 1));
}

TEST(CanvasTests, DrawsParentsBeforeChildrenAndSkipsInactive) {
    UiTest::World world;
    Image& parent = world.ImageAt("Parent", {0, 0}, 400);
    parent.color = {1, 0, 0, 1};
    Image& child = world.ImageAt("Child", {0, 0}, 100, &parent.gameObject());
    child.color = {0, 0, 1, 1};
    Image& sibling = world.ImageAt("Sibling", {0, 0}, 50);
    sibling.color = {0, 1, 0, 1};

    // The order is depth first: the child comes straight after its parent and before the parent's
    // later sibling.
    auto quads = world.ui->BuildDrawList(540, 960);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, parent.color);
    EXPECT_EQ(quads[1].color, child.color);
    EXPECT_EQ(quads[2].color, sibling.color);

    // Deactivating the parent has to hide the child as well, which is never switched off itself.
    // The sibling loses only its Image component, so an empty list covers both ways of hiding.
    parent.gameObject().SetActive(false);
    sibling.SetEnabled(false);
    EXPECT_TRUE(world.ui->BuildDrawList(540, 960).empty());
}

// A phone with a notch 120 pixels deep and a home bar of 60: buttons keep inside, what
// meets the safe area's edge (a full-screen panel, the top bar) still reaches the screen's.
TEST(CanvasTests, KeepsToTheSafeAreaAndRunsWhatMeetsItsEdgeOnToTheScreen) {
    UiTest::World world(1080, 1920);
    // The second value is the bottom inset and the fourth the top, leaving a safe area from y = 60
    // to y = 1800.
    Screen::SetSafeInsets({0, 60, 0, 120});
    GameObject& coins = world.Rect("Coins", nullptr, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {1, 1});
    coins.AddComponent<Image>().color = {1, 0, 0, 1};
    world.Rect("Panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0}).AddComponent<Image>().color = {0, 1, 0, 1};
    world.Rect("TopBar", nullptr, {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1}).AddComponent<Image>().color = {0, 0, 1, 1};
    world.Rect("Middle", nullptr).AddComponent<Image>().color = {1, 1, 1, 1};
    UISystem::RefreshLayout(1080, 1920);

    // Texts keep their size: the scale is the whole screen's.
    EXPECT_FLOAT_EQ(world.canvas->scaleFactor(), 1.0f);
    ExpectRect(UILayout::ScreenRect(*coins.rectTransform()), {1080 - 10 - 100, 1920 - 120 - 10 - 100}, {100, 100});
    struct Drawn {
        glm::vec4 color;
        glm::vec2 min, max;
    };
    // Listed in creation order, which is the draw order. The top bar is laid out from 1700 to
    // 1800; its top edge meets the safe area's, so that edge runs on to 1920 while the lower one
    // stays. The middle rect is centred on (60 + 1800) / 2 = 930 and so starts at 880.
    const Drawn expected[] = {
        {{1, 0, 0, 1}, {970, 1690}, {1070, 1790}},  // inside, as laid out
        {{0, 1, 0, 1}, {0, 0}, {1080, 1920}},       // the whole screen
        {{0, 0, 1, 1}, {0, 1700}, {1080, 1920}},    // under the notch too
        {{1, 1, 1, 1}, {490, 880}, {590, 980}},     // the safe area's middle
    };
    const auto quads = world.ui->BuildDrawList(1080, 1920);
    // An assertion and not an expectation, because the loop indexes the expected array by the
    // number of quads.
    ASSERT_EQ(quads.size(), std::size(expected));
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].color, expected[i].color) << i;
        EXPECT_NEAR(quads[i].min.x, expected[i].min.x, 1e-2f) << i;
        EXPECT_NEAR(quads[i].min.y, expected[i].min.y, 1e-2f) << i;
        EXPECT_NEAR(quads[i].max.x, expected[i].max.x, 1e-2f) << i;
        EXPECT_NEAR(quads[i].max.y, expected[i].max.y, 1e-2f) << i;
    }
}

}  // namespace
