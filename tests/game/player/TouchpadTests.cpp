// Taps and slide-downs of the full-screen touchpad, and its once-per-movement values.
#include "game/player/Touchpad.h"

#include "game/player/InputManager.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::Touchpad;

namespace {

// Feeds hand-made pointer events straight into a Touchpad and checks its slide flag, the events it
// raises and the movement it reports. Each test presses before it drags, and moves the position
// together with the delta so that both fields of an event agree. The table-driven test covers the
// choice between tap and slide. The others cover what a new press clears, how reading uses up a
// movement, and how the values reach the static InputManager once a frame has run.
Engine::PointerEventData At(glm::vec2 position, glm::vec2 delta = {0, 0}) {
    Engine::PointerEventData e;
    e.position = position;
    e.delta = delta;
    return e;
}

struct TouchpadFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        pad = &Engine::GameObject::Create("Touchpad", nullptr, true).AddComponent<Touchpad>();
        // Slides are judged against this value, in the units of the drag delta: a step of -40 is
        // still a tap, a step of -40.5 is a slide.
        pad->slideDownDelta = 40.0f;
    }
    Touchpad* pad = nullptr;
};

struct DragCase {
    const char* name;
    std::vector<glm::vec2> steps;  // movement of each drag notification, pixels (y up)
    bool slide;
    size_t slideEvents;
};

class TouchpadDrags : public TouchpadFixture, public ::testing::WithParamInterface<DragCase> {};

}  // namespace

TEST_P(TouchpadDrags, OnlyAStepDownBeyondTheThresholdIsASlide) {
    const DragCase& c = GetParam();
    auto& rec = Record();
    glm::vec2 p{300, 900};
    pad->OnPointerDown(At(p));
    for (const glm::vec2& step : c.steps) {
        // The sum of the steps gives the release point checked below: SidewaysFlick goes from
        // (300, 900) to (300, 895).
        p += step;
        pad->OnDrag(At(p, step));
    }
    pad->OnPointerUp(At(p));
    EXPECT_EQ(pad->IsSlideDown(), c.slide);
    EXPECT_EQ(rec.Count("PointerSlideDown"), c.slideEvents);
    if (c.slide) {
        EXPECT_EQ(rec.Count("PointerClick"), 0u);
    } else {
        ASSERT_EQ(rec.Count("PointerClick"), 1u);
        const auto& click = rec.Records().back();
        EXPECT_EQ(click.name, "PointerClick");
        EXPECT_EQ(click.args[0], nlohmann::json::array({p.x, p.y}));  // where it was released
    }
}

// The threshold applies to each step, not to the total: SlowDragFarDownIsATap moves 30 times -20,
// which is -600 in all, and still ends as a click.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchpadDrags,
    ::testing::Values(DragCase{"StillTap", {}, false, 0}, DragCase{"ExactlyTheThreshold", {{0, -40}}, false, 0},
                      DragCase{"JustBeyond", {{0, -40.5f}}, true, 1},
                      DragCase{"TwoFastStepsTwoSlides", {{0, -60}, {0, -10}, {0, -80}}, true, 2},
                      DragCase{"SlowDragFarDownIsATap", std::vector<glm::vec2>(30, glm::vec2(0, -20)), false, 0},
                      DragCase{"UpwardFlick", {{0, 200}}, false, 0},
                      DragCase{"SidewaysFlick", {{-300, 0}, {300, -5}}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchpadFixture, ANewPressForgetsTheLastSlide) {
    pad->OnPointerDown(At({0, 0}));
    pad->OnDrag(At({0, -100}, {0, -100}));
    pad->OnPointerUp(At({0, -100}));
    ASSERT_TRUE(pad->IsSlideDown());
    auto& rec = Record();
    pad->OnPointerDown(At({10, 10}));
    // The flag outlives the release, as asserted above; the press itself clears it, before any
    // drag arrives.
    EXPECT_FALSE(pad->IsSlideDown());
    pad->OnPointerUp(At({10, 10}));
    EXPECT_EQ(rec.Count("PointerClick"), 1u);
}

TEST_F(TouchpadFixture, GettersReportEachMovementOnce) {
    pad->OnPointerDown(At({0, 0}));
    pad->OnDrag(At({5, -3}, {5, -3}));
    EXPECT_EQ(pad->GetHorizontal(), 5.0f);
    EXPECT_EQ(pad->GetVertical(), -3.0f);
    // No new notification: 0.
    EXPECT_EQ(pad->GetHorizontal(), 0.0f);
    EXPECT_EQ(pad->GetVertical(), 0.0f);
    // A new notification equal to the last one also reads 0.
    pad->OnDrag(At({10, -6}, {5, -3}));
    EXPECT_EQ(pad->GetHorizontal(), 0.0f);
    EXPECT_EQ(pad->GetVertical(), 0.0f);
    pad->OnDrag(At({12, -6}, {2, 0}));
    // The x step changed from 5 to 2, so it is reported as the new delta, not as the difference of
    // -3.
    EXPECT_EQ(pad->GetHorizontal(), 2.0f);
    EXPECT_EQ(pad->GetVertical(), 0.0f);
}

TEST_F(TouchpadFixture, PublishesThroughTheInputManagerEveryFrame) {
    pad->OnPointerDown(At({0, 0}));
    pad->OnDrag(At({7, 1}, {7, 1}));
    Frames(1);
    EXPECT_TRUE(Vandrel::InputManager::IsPointerDown());
    EXPECT_EQ(Vandrel::InputManager::GetHorizontal(), 7.0f);
    EXPECT_EQ(Vandrel::InputManager::GetVertical(), 1.0f);
    Frames(1);  // the same movement is not reported twice
    EXPECT_EQ(Vandrel::InputManager::GetHorizontal(), 0.0f);
    pad->OnPointerUp(At({7, 1}));
    Frames(1);
    EXPECT_FALSE(Vandrel::InputManager::IsPointerDown());
}
