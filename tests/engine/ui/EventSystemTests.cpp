// Pointer routing: which element takes a press, when a click counts, drags and bubbling.
#include <gtest/gtest.h>

#include "engine/ui/UILayout.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;
using UiTest::Recorder;

namespace {

using Log = std::vector<std::string>;

// Canvas centre on the default 540 x 960 screen (scale 0.5).
constexpr glm::vec2 kCentre{270.0f, 480.0f};

// Plays pointer input against small scenes of images and compares the log with the exact order of
// notifications expected. Recorders attached through Listen all write to the fixture's one log, so
// entries from different objects stand in call order. Clearing the log starts a new scenario, but
// the scene and its switched-off parts carry over. Pointer positions are screen pixels while image
// positions and sizes are canvas units, halved by the scale: a 200-unit image at the centre
// reaches only 50 px to either side.
struct EventSystemTest : ::testing::Test {
    UiTest::World world;
    Log log;

    Recorder& Listen(Image& image) { return image.gameObject().AddComponent<Recorder>(&log); }
};

TEST_F(EventSystemTest, TopmostRaycastTargetTakesThePress) {
    Listen(world.ImageAt("Back", {0, 0}, 400));
    Listen(world.ImageAt("Front", {0, 0}, 200));  // later sibling: drawn over Back

    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Front:down", "Front:up", "Front:click"}));

    // Outside Front but inside Back.
    log.clear();
    // Front reaches 50 px from the centre and Back 100 px, so an offset of 70 px lands between the
    // two edges.
    world.Tap(kCentre + glm::vec2(70, 0));
    EXPECT_EQ(log, (Log{"Back:down", "Back:up", "Back:click"}));
}

TEST_F(EventSystemTest, ImageThatTakesNoHitsIsSeenThrough) {
    Listen(world.ImageAt("Button", {0, 0}, 200));
    // Glow is the later sibling and the larger image, so with raycastTarget left on it would take
    // this tap instead of Button.
    world.ImageAt("Glow", {0, 0}, 400).raycastTarget = false;

    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Button:down", "Button:up", "Button:click"}));
}

TEST_F(EventSystemTest, HitReceivingImageWithoutHandlersBlocksWhatIsBelow) {
    Listen(world.ImageAt("Button", {0, 0}, 200));
    Image& cover = world.ImageAt("Cover", {0, 0}, 400);
    cover.color.a = 0.0f;  // invisible, still takes hits

    // Cover has no handler and neither has a parent above it. The press must not fall through to
    // Button, which is a sibling and so not on the upward walk.
    world.Tap(kCentre);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, InactiveObjectsAndDisabledImagesTakeNoHits) {
    Listen(world.ImageAt("Back", {0, 0}, 400));
    Image& front = world.ImageAt("Front", {0, 0}, 200);
    Listen(front);

    front.gameObject().SetActive(false);
    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Back:down", "Back:up", "Back:click"}));

    log.clear();
    front.gameObject().SetActive(true);
    // Only the image is switched off here. The recorder on the same object stays enabled, so it is
    // the missing hit, not a missing handler, that sends the tap to Back.
    front.SetEnabled(false);
    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Back:down", "Back:up", "Back:click"}));

    // A hidden parent hides its children from the pointer as well.
    log.clear();
    Image& parent = world.ImageAt("Panel", {0, 0}, 600);
    Listen(world.ImageAt("Inner", {0, 0}, 100, &parent.gameObject()));
    // Inner itself stays active and would be topmost at the centre; only its parent's state takes
    // it out of the hit test. Front's image is still disabled from the step before, which leaves
    // Back.
    parent.gameObject().SetActive(false);
    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Back:down", "Back:up", "Back:click"}));
}

TEST_F(EventSystemTest, ClickOnlyWhenDownAndUpOnTheSameObject) {
    Listen(world.ImageAt("Left", {-200, 0}, 200));
    Listen(world.ImageAt("Right", {200, 0}, 200));

    // In pixels from the centre, Left spans -150 to -50 and Right 50 to 150, so the press starts
    // on Left and the release falls on Right.
    world.Press(kCentre + glm::vec2(-100, 0));
    world.MoveTo(kCentre + glm::vec2(100, 0));
    world.Release();
    // The press target hears the drag and the release; nobody clicks.
    EXPECT_EQ(log, (Log{"Left:down", "Left:begin", "Left:drag", "Left:up", "Left:end"}));

    // Leaving and coming back before the release still clicks.
    log.clear();
    world.Press(kCentre + glm::vec2(-100, 0));
    world.MoveTo(kCentre + glm::vec2(100, 0));
    world.MoveTo(kCentre + glm::vec2(-90, 10));
    world.Release();
    // The order is part of the contract: up, then click, then end. A drag having begun does not
    // cancel the click, since the release at (-90, 10) is over Left again.
    EXPECT_EQ(log, (Log{"Left:down", "Left:begin", "Left:drag", "Left:drag", "Left:up", "Left:click", "Left:end"}));
}

TEST_F(EventSystemTest, DragDeltasAddUpToTheMovement) {
    Recorder& pad = Listen(world.ImageAt("Pad", {0, 0}, 1000));
    const glm::vec2 start = kCentre + glm::vec2(-40, 30);
    const std::vector<glm::vec2> path{{-30, 25}, {-10, 0}, {15, -40}, {60, -90}};

    world.Press(start);
    // From the start (-40, 30) the deltas are (10, -5), (20, -25), (25, -40) and (45, -50), which
    // add up to (100, -120). Each is measured from the previous position, not from the press.
    for (glm::vec2 step : path) world.MoveTo(kCentre + step);
    world.Release();

    ASSERT_EQ(pad.deltas.size(), path.size());
    glm::vec2 sum(0.0f);
    for (glm::vec2 d : pad.deltas) sum += d;
    EXPECT_FLOAT_EQ(sum.x, path.back().x - (-40));
    EXPECT_FLOAT_EQ(sum.y, path.back().y - 30);
    EXPECT_EQ(pad.deltas[1], glm::vec2(20, -25));

    // Every notification of the press tells where it began; the release tells where it ended.
    for (const PointerEventData& e : pad.events) EXPECT_EQ(e.pressPosition, start);
    // The last event comes from the release, which is given no position of its own and so reports
    // where the last move left the pointer.
    EXPECT_EQ(pad.events.back().position, kCentre + path.back());
    EXPECT_EQ(log.front(), "Pad:down");
    EXPECT_EQ(log[1], "Pad:begin");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Pad:begin"), 1);
}

TEST_F(EventSystemTest, MovesWithoutAPressOrWithoutMovementAreNotDrags) {
    Recorder& pad = Listen(world.ImageAt("Pad", {0, 0}, 1000));
    world.MoveTo(kCentre);
    world.MoveTo(kCentre + glm::vec2(10, 0));
    world.Press(kCentre + glm::vec2(10, 0));
    // The pointer is already at this spot, so the delta is zero. Neither begin nor drag may be
    // sent, and the release still counts as a click.
    world.MoveTo(kCentre + glm::vec2(10, 0));
    world.Release();
    EXPECT_TRUE(pad.deltas.empty());
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:up", "Pad:click"}));
}

TEST_F(EventSystemTest, NotificationsBubbleToTheNearestParentWithAHandler) {
    Image& button = world.ImageAt("Button", {0, 0}, 300);
    Listen(button);
    world.ImageAt("Label", {0, 0}, 100, &button.gameObject());  // child without handlers

    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Button:down", "Button:up", "Button:click"}));

    // A child with its own handler keeps the notification from its parent.
    log.clear();
    Image& icon = world.ImageAt("Icon", {0, 0}, 50, &button.gameObject());
    Listen(icon);
    // Icon was added after Label and is drawn over it, so it is the element hit at the centre.
    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Icon:down", "Icon:up", "Icon:click"}));

    // A disabled handler does not count: the walk goes on upward.
    log.clear();
    // The icon's image still takes the hit; only its recorder is off. The search therefore starts
    // at Icon and ends at Button.
    icon.GetComponent<Recorder>()->SetEnabled(false);
    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Button:down", "Button:up", "Button:click"}));
}

TEST_F(EventSystemTest, NothingHitNothingTold) {
    Listen(world.ImageAt("Corner", {-200, -400}, 50));
    world.Press(kCentre);
    // This is the exact centre of Corner: (-200, -400) units become (-100, -200) px. Moving onto
    // an element, and releasing there, tells it nothing when the press began on empty space.
    world.MoveTo(kCentre + glm::vec2(-100, -200));
    world.Release();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(world.events->pressed());
}

TEST_F(EventSystemTest, ClickHandlerWithoutDownHandlerStillClicks) {
    Image& image = world.ImageAt("Link", {0, 0}, 200);
    // With no down handler on the image or above it, the click target has to be found without
    // relying on who received the press.
    image.gameObject().AddComponent<UiTest::ClickOnly>(&log);
    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Link:click"}));
}

TEST_F(EventSystemTest, HigherCanvasIsHitFirst) {
    GameObject& overlay = GameObject::Create("Overlay", nullptr, true);
    // Popup is created before Game, so creation order alone would put Game on top. The sorting
    // order must outrank it.
    overlay.AddComponent<Canvas>().sortingOrder = 10;
    Listen(world.ImageAt("Popup", {0, 0}, 200, &overlay));
    Listen(world.ImageAt("Game", {0, 0}, 400));  // created later, on the lower canvas

    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Popup:down", "Popup:up", "Popup:click"}));
}

TEST_F(EventSystemTest, ElementScaledToNothingTakesNoHits) {
    Listen(world.ImageAt("Back", {0, 0}, 400));
    Image& popping = world.ImageAt("Popping", {0, 0}, 200);
    Listen(popping);
    // The rectangle shrinks to a single point at the centre, exactly where the tap lands, so even
    // a hit on that point must not count.
    popping.transform().SetLocalScale(glm::vec3(0.0f));
    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Back:down", "Back:up", "Back:click"}));
}

TEST_F(EventSystemTest, HandlerExceptionEndsOnlyThatCall) {
    // Throws on press only and is added ahead of the recorder on the same object. The recorder's
    // full down, up and click show that the exception stops neither the other handlers nor the
    // rest of the gesture.
    class Thrower : public Component, public IPointerDownHandler {
    public:
        void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("boom"); }
    };
    Image& image = world.ImageAt("Button", {0, 0}, 200);
    image.gameObject().AddComponent<Thrower>();
    Listen(image);
    world.Tap(kCentre);
    EXPECT_EQ(log, (Log{"Button:down", "Button:up", "Button:click"}));
}

}  // namespace
