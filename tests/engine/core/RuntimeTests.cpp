// Frame order, time and delayed routines.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

// Recorder and the probes below write through this pointer, and RuntimeFixture aims it at its own
// vector for the length of one test. It is null outside SetUp and TearDown, so no callback that
// logs may run before the first or after the second.
std::vector<std::string>* g_order = nullptr;

// Logs the name of each frame callback, and starts a routine from its first Update so that tests
// can see where routine steps fall between the callbacks.
struct Recorder : Component {
    void FixedUpdate() override { g_order->push_back("FixedUpdate"); }
    void Update() override {
        g_order->push_back("Update");
        // The flag limits this to one routine. Without it, another would start in each Update and
        // later frames would log "routine" several times.
        if (!routineStarted) {
            routineStarted = true;
            // Returning true keeps the routine going, so later frames log one "routine" entry
            // each.
            StartRoutine([] {
                g_order->push_back("routine");
                return true;
            });
            g_order->clear();  // the routine's first step runs inside this call
            // The clear also wiped this call's own entry and whatever the frame had logged before
            // it, so the Update entry is written back.
            g_order->push_back("Update");
        }
    }
    void LateUpdate() override { g_order->push_back("LateUpdate"); }
    void OnDestroy() override { g_order->push_back("OnDestroy"); }
    bool routineStarted = false;
};

// Logs a word for each hook a subsystem can receive. The words name the hook, not the phase: this
// one probe, registered under Physics, writes both "input" and "render".
struct PhaseProbe : Subsystem {
    static constexpr FramePhase kPhase = FramePhase::Physics;
    void OnFrameStart() override { g_order->push_back("input"); }
    void OnFixedStep() override { g_order->push_back("physics"); }
    void OnUpdate() override { g_order->push_back("tweens"); }
    void OnLateUpdate() override { g_order->push_back("lateTweens"); }
    void OnRender() override { g_order->push_back("render"); }
    void OnFrameEnd() override { g_order->push_back("frameEnd"); }
};

struct RuntimeFixture : ::testing::Test {
    Runtime runtime;
    std::vector<std::string> order;
    void SetUp() override { g_order = &order; }
    // TearDown runs before the fixture's members are destroyed, so a Recorder must not be left for
    // the runtime's end, where a logging OnDestroy would meet a null pointer. Tests that create
    // one destroy it and run a last frame first.
    void TearDown() override { g_order = nullptr; }
};

}  // namespace

TEST_F(RuntimeFixture, FrameRunsPhasesInDesignOrder) {
    runtime.AddSubsystem<PhaseProbe>();
    auto& go = GameObject::Create("R");
    go.AddComponent<Recorder>();
    runtime.Frame(0.02f);  // the first frame starts the routine
    order.clear();
    GameObject::Destroy(&go);  // queued now, destroyed at the end of the next frame
    // 0.02 s is exactly one fixed step, which is why FixedUpdate and physics show up once each in
    // the expected list.
    runtime.Frame(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "FixedUpdate", "physics", "Update", "routine", "tweens",
                                               "LateUpdate", "lateTweens", "render", "OnDestroy", "frameEnd"}));
}

// Subsystems that write their name at every frame start, in the phase they name.
template <FramePhase P>
struct NamedProbe : Subsystem {
    // The phase is a compile-time constant of the type, so each phase under test needs its own
    // instantiation. One instantiation may still be added twice under different names.
    static constexpr FramePhase kPhase = P;
    explicit NamedProbe(std::string n) : name(std::move(n)) {}
    void OnFrameStart() override { g_order->push_back(name); }
    std::string name;
};

TEST_F(RuntimeFixture, SubsystemsRunByPhaseAndThoseOfOnePhaseInTheOrderAdded) {
    runtime.AddSubsystem<NamedProbe<FramePhase::Render>>("render");
    runtime.AddSubsystem<NamedProbe<FramePhase::Physics>>("physics");
    runtime.AddSubsystem<NamedProbe<FramePhase::Input>>("input");
    runtime.AddSubsystem<NamedProbe<FramePhase::Script>>("script");
    runtime.AddSubsystem<NamedProbe<FramePhase::Physics>>("physics, added later");
    runtime.AddSubsystem<NamedProbe<FramePhase::Tweens>>("tweens");
    // A frame of zero length still reaches OnFrameStart, the one hook these probes log. The order
    // they were added in is scrambled on purpose: only the two physics probes may keep it.
    runtime.Frame(0.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"script", "input", "tweens", "physics", "physics, added later", "render"}));
}

TEST_F(RuntimeFixture, FixedStepsFollowScaledTime) {
    int steps = 0;
    struct Counter : Component {
        int* steps = nullptr;
        void FixedUpdate() override { ++*steps; }
    };
    GameObject::Create("C").AddComponent<Counter>().steps = &steps;
    // 60 frames of 1/60 s add up to 1 s, and 1 / 0.02 gives 50 steps. A single frame is shorter
    // than a step, so the remainder has to carry over from frame to frame.
    for (int i = 0; i < 60; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps
    // With a scale of 0, scaled time stops and no step falls due, while unscaled time and the
    // frame count go on: 60 + 60 = 120 frames.
    Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(steps, 50);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Time::frameCount(), 120);
}

TEST_F(RuntimeFixture, RoutineStopsWhenItsObjectIsDeactivated) {
    struct Host : Component {};
    auto& go = GameObject::Create("H");
    auto& host = go.AddComponent<Host>();
    int runs = 0;
    RoutineHandle h = host.StartRoutine([&] {
        ++runs;
        return true;
    });
    EXPECT_EQ(runs, 1);  // first step runs at once
    runtime.Frame(0.016f);
    EXPECT_EQ(runs, 2);
    go.SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    // Deactivation ended the routine rather than suspending it, so turning the object on again
    // does not bring it back and the count stays at 2.
    go.SetActive(true);
    runtime.Frame(0.016f);
    EXPECT_EQ(runs, 2);
}

TEST_F(RuntimeFixture, RoutineStoppedThroughItsHandle) {
    struct Host : Component {};
    auto& host = GameObject::Create("H").AddComponent<Host>();
    int runs = 0;
    RoutineHandle h = host.StartRoutine([&] {
        ++runs;
        return true;
    });
    // The first step already ran inside StartRoutine, so stopping here leaves the count at 1
    // however many frames follow.
    h.Stop();
    runtime.Frame(0.016f);
    EXPECT_EQ(runs, 1);
}

// A paused application still gets frames (the screen, input and ads go on) but the
// game's time stands still: only what runs while paused is called.
TEST_F(RuntimeFixture, APausedFrameKeepsGameTimeStillAndCallsOnlyWhatRunsWhilePaused) {
    // Inherits the Physics phase and the other hooks from PhaseProbe. Its OnUpdate writes "ads"
    // instead of "tweens", so the log tells the two subsystems apart.
    struct Screen : PhaseProbe {
        bool RunsWhilePaused() const override { return true; }
        void OnUpdate() override { g_order->push_back("ads"); }
    };
    struct Overlay : Component {
        bool RunsWhilePaused() const override { return true; }
        void Update() override { g_order->push_back("overlay"); }
    };
    struct Pauses : Component {
        std::vector<bool> heard;
        void OnApplicationPause(bool paused) override { heard.push_back(paused); }
    };
    runtime.AddSubsystem<PhaseProbe>();
    runtime.AddSubsystem<Screen>();
    auto& go = GameObject::Create("R");
    go.AddComponent<Recorder>();
    go.AddComponent<Overlay>();
    auto& pauses = go.AddComponent<Pauses>();
    runtime.Frame(0.02f);
    const float time = Time::time();

    runtime.HoldPause(Runtime::PauseHolder::FullScreenAd, true);
    order.clear();
    runtime.Frame(0.02f);
    // One "input" instead of two shows that the plain PhaseProbe was skipped. The fixed step, the
    // Recorder and its routine are missing as well.
    EXPECT_EQ(order, (std::vector<std::string>{"input", "overlay", "ads", "lateTweens", "render", "frameEnd"}));
    EXPECT_FLOAT_EQ(Time::time(), time);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    EXPECT_EQ(Time::frameCount(), 2);

    // The platform pausing too changes nothing; the ad closing under it resumes nothing.
    runtime.NotifyPause(true);
    runtime.HoldPause(Runtime::PauseHolder::FullScreenAd, false);
    // The pause has two holders by now, the ad and the platform, and lasts until both have let go.
    EXPECT_TRUE(runtime.isPaused());
    runtime.NotifyPause(false);
    EXPECT_FALSE(runtime.isPaused());
    // Two overlapping pauses are heard as one: components are told when the first holder pauses
    // and when the last one resumes, not about changes in between.
    EXPECT_EQ(pauses.heard, (std::vector<bool>{true, false}));

    order.clear();
    runtime.Frame(0.02f);
    // A hook runs on both subsystems before the next hook starts, hence the doubled entries. The
    // single FixedUpdate shows that the 0.02 s spent paused is not made up afterwards, and the
    // routine carries on where it was held.
    EXPECT_EQ(order, (std::vector<std::string>{"input", "input", "FixedUpdate", "physics", "physics", "Update",
                                               "overlay", "routine", "tweens", "ads", "LateUpdate", "lateTweens",
                                               "lateTweens", "render", "render", "frameEnd", "frameEnd"}));
    EXPECT_FLOAT_EQ(Time::time(), time + 0.02f);
    GameObject::Destroy(&go);  // the recorder says goodbye while the test still listens
    runtime.Frame(0.02f);
}
