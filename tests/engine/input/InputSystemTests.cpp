// SDL mouse and touch events (through the desktop input source) and scripted input
// become the same pointer happenings, routed the same way, and feed the polled Input state.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/platform/desktop/SdlPointer.h"
#include "engine/platform/Screen.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;
using UiTest::Recorder;

namespace {

constexpr int kW = 540, kH = 960;

/// One frame's worth of pointer input, described once and fed three ways.
struct Step {
    // Pixels count from the bottom left with y going up. The event builders below convert them to
    // SDL's top-down coordinates.
    PointerInput::Kind kind;
    glm::vec2 pixel;
};

// The release repeats the pixel of the last move because a scripted release takes no position of
// its own. A different pixel here would make the three sources disagree.
const std::vector<Step> kGesture{{PointerInput::Kind::Press, {100, 200}},
                                 {PointerInput::Kind::Move, {150, 260}},
                                 {PointerInput::Kind::Move, {150, 100}},
                                 {PointerInput::Kind::Release, {150, 100}}};

enum class Source { Script, Mouse, Finger };

// Turns y over for the window: pixel (100, 200) becomes x = 100, y = 960 - 200 = 760. Motion and
// button events use different members of the SDL_Event union, so each kind fills its own.
SDL_Event MouseEvent(const Step& s) {
    SDL_Event e{};
    if (s.kind == PointerInput::Kind::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(s.pixel.x);
        e.motion.y = kH - static_cast<int>(s.pixel.y);  // window rows from the top
    } else {
        e.type = s.kind == PointerInput::Kind::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(s.pixel.x);
        e.button.y = kH - static_cast<int>(s.pixel.y);
    }
    return e;
}

// SDL reports touches as fractions of the window: (100, 200) becomes about (0.185, 0.792). The
// default id makes the steps of a gesture belong to one finger.
SDL_Event FingerEvent(const Step& s, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = s.kind == PointerInput::Kind::Press  ? SDL_FINGERDOWN
             : s.kind == PointerInput::Kind::Move ? SDL_FINGERMOTION
                                                  : SDL_FINGERUP;
    e.tfinger.fingerId = id;
    e.tfinger.x = s.pixel.x / kW;
    e.tfinger.y = 1.0f - s.pixel.y / kH;
    return e;
}

/// What the desktop input source makes of an SDL event, fed to the input system.
void Feed(InputSystem& input, const SDL_Event& e) {
    // The conversion may yield nothing, and such events are dropped before they reach the input
    // system.
    if (const auto pointer = ToDevicePointer(e)) input.HandleDevice(*pointer);
}

struct Delivery {
    std::string what;
    glm::vec2 position, delta;
};

// Plays the gesture in a fresh world, one step per frame, so that no press or pointer position
// carries over from one source to the next.
std::vector<Delivery> Play(Source source) {
    UiTest::World world(kW, kH);
    std::vector<std::string> log;
    // At 5000 the pad reaches far beyond the 540 x 960 screen, so each step of the gesture lands
    // on it.
    Recorder& pad = world.ImageAt("Pad", {0, 0}, 5000).gameObject().AddComponent<Recorder>(&log);
    for (const Step& s : kGesture) {
        switch (source) {
            case Source::Script:
                if (s.kind == PointerInput::Kind::Press) world.input->InjectPress(s.pixel);
                if (s.kind == PointerInput::Kind::Move) world.input->InjectMove(s.pixel);
                if (s.kind == PointerInput::Kind::Release) world.input->InjectRelease();
                break;
            case Source::Mouse: Feed(*world.input, MouseEvent(s)); break;
            case Source::Finger: Feed(*world.input, FingerEvent(s)); break;
        }
        world.Frame();
    }
    std::vector<Delivery> out;
    // Pairs names with positions by index, which holds as long as the recorder adds one log line
    // for each event it stores.
    for (size_t i = 0; i < log.size(); ++i) out.push_back({log[i], pad.events[i].position, pad.events[i].delta});
    return out;
}

void ExpectSame(const std::vector<Delivery>& a, const std::vector<Delivery>& b, float tol) {
    // Unequal lengths end the comparison here, before the loop could read past the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].what, b[i].what) << i;
        EXPECT_NEAR(a[i].position.x, b[i].position.x, tol) << a[i].what;
        EXPECT_NEAR(a[i].position.y, b[i].position.y, tol) << a[i].what;
        EXPECT_NEAR(a[i].delta.x, b[i].delta.x, tol) << a[i].what;
        EXPECT_NEAR(a[i].delta.y, b[i].delta.y, tol) << a[i].what;
    }
}

// The four steps give seven deliveries. Number 3 is the second drag, from (150, 260) to (150,
// 100), hence the delta (0, -160). Mouse pixels are whole numbers and must match exactly, while
// finger fractions go through float division and get a small tolerance.
TEST(InputSystemTests, ScriptedMouseAndFingerInputAreRoutedAlike) {
    const auto scripted = Play(Source::Script);
    ASSERT_EQ(scripted.size(), 7u);  // down, begin, drag, drag, up, click, end
    EXPECT_EQ(scripted.front().position, glm::vec2(100, 200));
    EXPECT_EQ(scripted[3].delta, glm::vec2(0, -160));
    ExpectSame(scripted, Play(Source::Mouse), 0.0f);
    ExpectSame(scripted, Play(Source::Finger), 1e-3f);
}

// In a window of another shape the game sits between bars: a click lands on the game
// pixel under it, not on the window pixel of the same number.
TEST(InputSystemTests, PointersInALetterboxedWindowLandOnTheGamesPixels) {
    UiTest::World world(394, 700);
    // The game's width is 700 * 9 / 16 = 393.75, rounded to 394, which leaves (800 - 394) / 2 =
    // 203 pixels for each side bar.
    Screen::FitInto(800, 700, 9.0f / 16.0f);  // pillarbox: the game is 394 x 700 from x = 203
    ASSERT_EQ(Screen::viewportX(), 203);
    std::vector<std::string> log;
    Recorder& pad = world.ImageAt("Pad", {0, 0}, 5000).gameObject().AddComponent<Recorder>(&log);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 203 + 100;
    press.button.y = 700 - 200;  // window rows from the top
    Feed(*world.input, press);
    world.Frame();
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    Feed(*world.input, release);
    world.Frame();
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    // Touch fractions span the whole window, bars included: 253 / 800 of the width is window pixel
    // 253, which is game pixel 50 once the bar is taken off.
    finger.tfinger.x = (203.0f + 50.0f) / 800.0f;
    finger.tfinger.y = 1.0f - 300.0f / 700.0f;
    Feed(*world.input, finger);
    world.Frame();
    ASSERT_FALSE(pad.events.empty());
    EXPECT_EQ(pad.events.front().position, glm::vec2(100, 200));
    ASSERT_GE(pad.events.size(), 2u);
    EXPECT_NEAR(pad.events.back().position.x, 50.0f, 1e-3f);
    EXPECT_NEAR(pad.events.back().position.y, 300.0f, 1e-3f);
    Screen::Reset();
}

TEST(InputSystemTests, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    UiTest::World world(kW, kH);
    std::vector<std::string> log;
    world.ImageAt("Pad", {0, 0}, 5000).gameObject().AddComponent<Recorder>(&log);
    SDL_Event fake = MouseEvent(kGesture[0]);
    // SDL marks mouse events it makes up from touches with this id. The finger event already
    // reports the press, so counting the copy too would give a second "Pad:down".
    fake.button.which = SDL_TOUCH_MOUSEID;
    Feed(*world.input, FingerEvent(kGesture[0]));
    Feed(*world.input, fake);
    world.Frame();
    SDL_Event fakeUp = MouseEvent(kGesture[3]);
    fakeUp.button.which = SDL_TOUCH_MOUSEID;
    Feed(*world.input, fakeUp);  // SDL's copy of a release that has not happened
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Pad:down"}));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

// The down and up flags hold for one frame each, while the held state lasts from press to release.
// The extra frame at the end is what clears the up flag.
TEST(InputSystemTests, PolledStateFollowsTheFrames) {
    UiTest::World world(kW, kH);
    EXPECT_FALSE(Input::GetMouseButton(0));

    world.Press({40, 50});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(40, 50, 0));
    EXPECT_EQ(Input::touchCount(), 1);  // a script acts as a finger

    world.MoveTo({60, 70});
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(60, 70, 0));

    world.Release();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);

    world.Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST(InputSystemTests, PressAndReleaseInOneFrameAreBothSeen) {
    UiTest::World world(kW, kH);
    std::vector<std::string> log;
    world.ImageAt("Pad", {0, 0}, 5000).gameObject().AddComponent<Recorder>(&log);
    Feed(*world.input, MouseEvent(kGesture[0]));
    Feed(*world.input, MouseEvent({PointerInput::Kind::Release, kGesture[0].pixel}));
    world.Frame();
    // Both edges fell within one frame, so down and up are true together while the button no
    // longer counts as held. Comparing only the state at the end of each frame would miss the tap.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(log, (std::vector<std::string>{"Pad:down", "Pad:up", "Pad:click"}));
}

TEST(InputSystemTests, OnlyTheFirstFingerDrivesThePointer) {
    UiTest::World world(kW, kH);
    std::vector<std::string> log;
    world.ImageAt("Pad", {0, 0}, 5000).gameObject().AddComponent<Recorder>(&log);
    Feed(*world.input, FingerEvent(kGesture[0], 1));
    // The second finger raises the touch count, but its press, slide and release leave the pointer
    // where the first finger put it.
    Feed(*world.input, FingerEvent({PointerInput::Kind::Press, {400, 800}}, 2));
    world.Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    Feed(*world.input, FingerEvent({PointerInput::Kind::Move, {420, 820}}, 2));
    Feed(*world.input, FingerEvent({PointerInput::Kind::Release, {420, 820}}, 2));
    world.Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_NEAR(Input::mousePosition().x, 100, 1e-3f);
    Feed(*world.input, FingerEvent({PointerInput::Kind::Release, kGesture[0].pixel}, 1));
    world.Frame();
    // The second finger's slide was no drag of the pointer.
    EXPECT_EQ(log, (std::vector<std::string>{"Pad:down", "Pad:up", "Pad:click"}));
}

TEST(InputSystemTests, OtherMouseButtonsAreStateOnly) {
    UiTest::World world(kW, kH);
    std::vector<std::string> log;
    world.ImageAt("Pad", {0, 0}, 5000).gameObject().AddComponent<Recorder>(&log);
    SDL_Event right = MouseEvent(kGesture[0]);
    // SDL's right button is polled as index 1. It changes that state without producing a pointer
    // event, so the pad hears nothing.
    right.button.button = SDL_BUTTON_RIGHT;
    Feed(*world.input, right);
    world.Frame();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(world.input->pointerEvents().empty());
}

TEST(InputSystemTests, NoInputSystemMeansNothingPressed) {
    // This runtime has no input system added, and the polled calls must then answer false or 0
    // instead of relying on one.
    Runtime runtime;
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
