// A UI object's world position is its screen pixel, and stays in step with its
// anchored position whichever of the two code changes.
#include <gtest/gtest.h>

#include "engine/ui/UILayout.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;

namespace {

void ExpectVec(glm::vec2 actual, glm::vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

struct UILayoutTest : ::testing::Test {
    UiTest::World world{540, 960};  // canvas scale 0.5
};

TEST_F(UILayoutTest, WorldPositionIsTheScreenPixelOfThePivot) {
    GameObject& go = world.Rect("Coin", nullptr, {0, 0}, {0, 0}, {200, 400}, {50, 50});
    UILayout::Sync(*go.rectTransform());
    ExpectVec(glm::vec2(go.transform().position()), {100, 200});

    // Changing the anchored position moves the world position with it.
    go.rectTransform()->anchoredPosition = {400, 100};
    UILayout::Sync(*go.rectTransform());
    ExpectVec(glm::vec2(go.transform().position()), {200, 50});
}

TEST_F(UILayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    // A cursor that follows the finger: its world position is set to a pixel each frame.
    GameObject& finger = world.Rect("Finger", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    UILayout::Sync(*finger.rectTransform());
    finger.transform().SetPosition({370, 330, 0});
    UILayout::Sync(*finger.rectTransform());
    ExpectVec(finger.rectTransform()->anchoredPosition, {200, -300});
    ExpectVec(UILayout::ScreenCenter(*finger.rectTransform()), {370, 330});

    // And it stays there through later layouts.
    world.Frame(2);
    ExpectVec(UILayout::ScreenCenter(*finger.rectTransform()), {370, 330});
}

TEST_F(UILayoutTest, ObjectPlacedByCodeBeforeItsFirstLayoutKeepsItsPlace) {
    GameObject& holder = world.Rect("Coins", nullptr, {1, 1}, {1, 1}, {-100, -100}, {200, 100});
    world.Frame();
    // A flying coin icon: created under the holder and put at a screen point at once.
    GameObject& icon = world.Rect("CoinImage", &holder, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    icon.transform().SetPosition({120, 640, 0});
    world.Frame();
    ExpectVec(UILayout::ScreenCenter(*icon.rectTransform()), {120, 640});
}

TEST_F(UILayoutTest, ReparentingKeepsTheScreenPlace) {
    GameObject& left = world.Rect("Left", nullptr, {0, 0.5f}, {0, 0.5f}, {100, 0}, {100, 100});
    GameObject& right = world.Rect("Right", nullptr, {1, 0.5f}, {1, 0.5f}, {-100, 0}, {100, 100});
    GameObject& item = world.Rect("Item", &left, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {10, 10});
    world.Frame();  // laid out at the frame start
    const glm::vec2 before = UILayout::ScreenCenter(*item.rectTransform());

    item.transform().SetParent(&right.transform(), true);
    ExpectVec(UILayout::ScreenCenter(*item.rectTransform()), before);
    // Now relative to its new parent, 1080 - 200 canvas units to the left of it.
    ExpectVec(item.rectTransform()->anchoredPosition, {10 - (1080 - 200), 20});
}

TEST_F(UILayoutTest, ScreenPointsConvertIntoScaledAndMovedRectangles) {
    GameObject& joystick = world.Rect("Joystick", nullptr, {0.5f, 0}, {0.5f, 0}, {0, 300}, {400, 400});
    joystick.transform().SetLocalScale(glm::vec3(2.0f));
    glm::vec2 local;
    // Its pivot is at pixel (270, 150); one of its local units is 0.5 * 2 = 1 pixel.
    ASSERT_TRUE(UILayout::ScreenPointToLocal(*joystick.rectTransform(), {300, 100}, local));
    ExpectVec(local, {30, -50});
    EXPECT_TRUE(UILayout::ContainsScreenPoint(*joystick.rectTransform(), {270 + 199, 150}));
    EXPECT_FALSE(UILayout::ContainsScreenPoint(*joystick.rectTransform(), {270 + 201, 150}));

    joystick.transform().SetLocalScale(glm::vec3(0.0f));
    EXPECT_FALSE(UILayout::ScreenPointToLocal(*joystick.rectTransform(), {300, 100}, local));
}

TEST_F(UILayoutTest, LocalRectFollowsStretchedParents) {
    GameObject& bar = world.Rect("Bar", nullptr, {0, 1}, {1, 1}, {0, 0}, {-100, 80});
    GameObject& fill = world.Rect("Fill", &bar, {0, 0}, {1, 1}, {0, 0}, {-20, -20});
    const Rect r = UILayout::LocalRect(*fill.rectTransform());
    ExpectVec(r.size, {1080 - 100 - 20, 60});
    ExpectVec(r.min, {-(1080 - 120) / 2.0f, -30});
}

}  // namespace
