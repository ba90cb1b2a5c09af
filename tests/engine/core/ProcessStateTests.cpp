// The registry of process state: the order it resets in, the mistakes it reports, and
// the engine's own globals, each of which must tell when it moved and come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/ContentLoad.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TransformChanges.h"
#include "engine/platform/Clock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Reachability.h"
#include "support/FreshProcess.h"
#include "support/NameList.h"

using Engine::ProcessState;
using Layer = ProcessState::Layer;

namespace {

using Testing::Has;
using Testing::Joined;

/// A registered int of the test's own: start value 0, its resets written to `log`.
struct Probe {
    int value = 0;
    // Declared after value, so it is destroyed first: the name leaves the registry while the int
    // its hooks use still exists.
    ProcessState::Registration registration;
    // The hooks capture this and a reference to log, so a Probe must stay at its address and the
    // log must outlive it; the tests declare the log first for that reason. The name is captured
    // as a bare pointer, which suits the string literals passed here.
    Probe(const char* name, Layer layer, std::vector<std::string>& log)
        : registration(
              name, layer,
              [this, name, &log] {
                  log.push_back(name);
                  value = 0;
              },
              [this] { return value == 0; }) {}
};

}  // namespace

// Layer decides before age: engineA is registered first of all yet resets last, because its layer
// comes last and engineB is newer within it.
TEST(ProcessStateTests, ResetsTheGameThenTheFrameworkThenTheEngineEachNewestFirst) {
    std::vector<std::string> log;
    // Registered out of layer order, as static initialisation across files may do.
    Probe engineA("Test.engineA", Layer::Engine, log);
    Probe gameA("Test.gameA", Layer::Game, log);
    Probe frameworkA("Test.frameworkA", Layer::Framework, log);
    Probe engineB("Test.engineB", Layer::Engine, log);
    Probe gameB("Test.gameB", Layer::Game, log);
    Probe frameworkB("Test.frameworkB", Layer::Framework, log);

    ProcessState::Reset();

    EXPECT_EQ(log, (std::vector<std::string>{"Test.gameB", "Test.gameA", "Test.frameworkB", "Test.frameworkA",
                                             "Test.engineB", "Test.engineA"}));
    // Registered() keeps registration order.
    std::vector<std::string_view> mine;
    // The registry is shared by the whole process and also holds the engine's own globals, so the
    // probes are picked out by their prefix.
    for (std::string_view n : ProcessState::Registered())
        if (n.starts_with("Test.")) mine.push_back(n);
    EXPECT_EQ(mine, (std::vector<std::string_view>{"Test.engineA", "Test.gameA", "Test.frameworkA", "Test.engineB",
                                                   "Test.gameB", "Test.frameworkB"}));
}

TEST(ProcessStateTests, ALayerResetsAlone) {
    std::vector<std::string> log;
    Probe engine("Test.engine", Layer::Engine, log);
    Probe game("Test.game", Layer::Game, log);
    engine.value = 4;
    game.value = 5;

    ProcessState::Reset(Layer::Game);

    EXPECT_EQ(log, std::vector<std::string>{"Test.game"});
    EXPECT_EQ(game.value, 0);
    EXPECT_EQ(engine.value, 4);
    // The engine probe still holds 4, so it is reported under its own layer, while the Game query
    // leaves it out although it has moved.
    EXPECT_TRUE(Has(ProcessState::NotAtStart(Layer::Engine), "Test.engine"));
    EXPECT_FALSE(Has(ProcessState::NotAtStart(Layer::Game), "Test.engine"));
    EXPECT_FALSE(Has(ProcessState::Registered(Layer::Framework), "Test.engine"));
}

TEST(ProcessStateTests, NotAtStartNamesWhatMovedUntilTheReset) {
    std::vector<std::string> log;
    Probe probe("Test.probe", Layer::Framework, log);
    EXPECT_FALSE(Has(ProcessState::NotAtStart(), "Test.probe"));
    probe.value = 3;
    EXPECT_TRUE(Has(ProcessState::NotAtStart(), "Test.probe"));
    ProcessState::Reset();
    EXPECT_EQ(probe.value, 0);
    EXPECT_FALSE(Has(ProcessState::NotAtStart(), "Test.probe"));
}

TEST(ProcessStateTests, ASecondRegistrationUnderTheSameNameIsAnError) {
    std::vector<std::string> log;
    auto first = std::make_unique<Probe>("Test.twice", Layer::Engine, log);
    // The layer differs on purpose: a name must be unique across all layers, not just within one.
    // The throw comes while the second Probe is being built, and the count below shows that the
    // failed attempt neither added an entry nor removed the first.
    EXPECT_THROW(Probe("Test.twice", Layer::Game, log), std::logic_error);
    const auto registered = ProcessState::Registered();
    EXPECT_EQ(std::count(registered.begin(), registered.end(), "Test.twice"), 1);

    // The first one leaves with its owner; the name is free again.
    first.reset();
    EXPECT_FALSE(Has(ProcessState::Registered(), "Test.twice"));
    Probe again("Test.twice", Layer::Game, log);
    EXPECT_TRUE(Has(ProcessState::Registered(Layer::Game), "Test.twice"));
}

// Whichever hook is missing, the constructor throws and the name does not stay behind in the
// registry.
TEST(ProcessStateTests, ARegistrationNeedsBothHooks) {
    EXPECT_THROW(ProcessState::Registration("Test.noReset", Layer::Engine, nullptr, [] { return true; }),
                 std::logic_error);
    EXPECT_THROW(ProcessState::Registration("Test.noCheck", Layer::Engine, [] {}, nullptr), std::logic_error);
    EXPECT_FALSE(Has(ProcessState::Registered(), "Test.noReset"));
    EXPECT_FALSE(Has(ProcessState::Registered(), "Test.noCheck"));
}

namespace {
// Tries a reset from within a frame and keeps the outcome for the test to read afterwards. The
// error is caught here so that the test does not depend on how the runtime treats an exception
// thrown by Update.
struct ResetsInUpdate : Engine::Component {
    std::optional<std::string> error;
    bool reset = false;
    void Update() override {
        try {
            ProcessState::Reset();
            // Set only when Reset returned normally, so exactly one of reset and error is filled
            // by a call that ends in success or a logic_error.
            reset = true;
        } catch (const std::logic_error& e) {
            error = e.what();
        }
    }
};
}  // namespace

TEST(ProcessStateTests, AResetDuringAFrameIsAnErrorAndChangesNothing) {
    Testing::FreshProcess fresh;
    std::vector<std::string> log;
    Probe probe("Test.inFrame", Layer::Game, log);
    Engine::Runtime runtime;
    auto& resetter = Engine::GameObject::Create("Resetter").AddComponent<ResetsInUpdate>();
    // Moved away from 0 so that even a partial reset would show, in the value as well as in the
    // log.
    probe.value = 7;

    runtime.Frame(1.0f / 60.0f);

    ASSERT_TRUE(resetter.error.has_value());
    EXPECT_NE(resetter.error->find("frame"), std::string::npos) << *resetter.error;
    EXPECT_FALSE(resetter.reset);
    EXPECT_EQ(probe.value, 7);
    EXPECT_TRUE(log.empty());
    // Between frames it is allowed again.
    ProcessState::Reset();
    // The 7 survived the refused reset and goes back to 0 only now, which also shows that the
    // refusal ended with the frame.
    EXPECT_EQ(probe.value, 0);
}

TEST(ProcessStateTests, AResetFromInsideAResetIsAnError) {
    std::optional<std::string> error;
    // The reset hook calls Reset again and catches the error itself, so the outer reset can carry
    // on. The check hook returns true throughout, as this registration has no state to report.
    ProcessState::Registration nested(
        "Test.nested", Layer::Engine,
        [&] {
            try {
                ProcessState::Reset();
            } catch (const std::logic_error& e) {
                error = e.what();
            }
        },
        [] { return true; });
    ProcessState::Reset();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("inside a reset"), std::string::npos) << *error;
    // The outer reset finished and left the registry usable.
    error.reset();
    // The error was cleared just before, so a new one proves that the hook ran again. Had the
    // first round left the registry marked as resetting, this outer call would throw and fail the
    // test.
    ProcessState::Reset();
    EXPECT_TRUE(error.has_value());
}

// Each global of the engine: moved through its own interface, it reads as not at its
// start under its name, and the reset brings it back.
struct EngineGlobal {
    // Must match the name the global is registered under; it also becomes the last part of the
    // test name.
    const char* name;
    // Takes the global off its start value. It runs inside the test body, after the check that
    // nothing has moved yet.
    std::function<void()> move;
    // GoogleTest finds this by argument-dependent lookup and prints the name for a parameter
    // instead of its raw bytes.
    friend void PrintTo(const EngineGlobal& global, std::ostream* out) { *out << global.name; }
};

class EngineGlobals : public ::testing::TestWithParam<EngineGlobal> {};

TEST_P(EngineGlobals, TellsItMovedAndComesBack) {
    Testing::FreshProcess fresh;
    const EngineGlobal& global = GetParam();
    // Checked first so that a misspelt or unregistered name fails here, with the registered names
    // listed, and not as a puzzling mismatch further down.
    ASSERT_TRUE(Has(ProcessState::Registered(Layer::Engine), global.name)) << Joined(ProcessState::Registered());
    ASSERT_TRUE(ProcessState::NotAtStart().empty()) << Joined(ProcessState::NotAtStart());

    global.move();
    // The whole list is compared, over all layers, so a move that disturbs a second global fails
    // too.
    EXPECT_EQ(ProcessState::NotAtStart(), std::vector<std::string_view>{global.name});

    ProcessState::Reset();
    EXPECT_TRUE(ProcessState::NotAtStart().empty()) << Joined(ProcessState::NotAtStart());
}

// Each move differs from the start state, and it can be small: one draw is enough for Random, and
// for Reachability an override of false still counts as moved, because having an override is
// itself a change. A new engine global needs a row here to be covered.
INSTANTIATE_TEST_SUITE_P(
    ProcessStateTests, EngineGlobals,
    ::testing::Values(EngineGlobal{"Time", [] { Engine::Time::SetTimeScale(0.5f); }},
                      EngineGlobal{"Random", [] { Engine::Random::Value(); }},
                      EngineGlobal{"Application", [] { Engine::Application::Quit(3, "test"); }},
                      EngineGlobal{"Screen", [] { Engine::Screen::SetResolution(300, 400); }},
                      EngineGlobal{"Resources", [] { Engine::Resources::SetRoot("/nowhere"); }},
                      EngineGlobal{"PlayerPrefs", [] { Engine::PlayerPrefs::SetInt("level", 2); }},
                      EngineGlobal{"Haptics", [] { Engine::Haptics::Vibrate(); }},
                      EngineGlobal{"Analytics", [] { Engine::Analytics::LogEvent("level_start", {{"level", 1}}); }},
                      EngineGlobal{"Reachability", [] { Engine::Reachability::SetOverride(false); }},
                      EngineGlobal{"Clock", [] { Engine::Clock::SetDay(20000); }},
                      EngineGlobal{"ContentLoad", [] { Engine::LogCallbackException("a handler failed"); }},
                      EngineGlobal{"TransformChanges", [] { Engine::TransformChanges::Track(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The values the engine reads back are the start ones, not only the checks.
TEST(ProcessStateTests, TheEnginesValuesReadAsInAFreshProcess) {
    Testing::FreshProcess fresh;
    // Taken before anything else draws, so it is the first number of the sequence. Exact equality
    // after the reset then shows that the generator is back at the same starting point, not merely
    // reseeded.
    const float firstDraw = Engine::Random::Value();
    Engine::Time::SetTimeScale(0.25f);
    Engine::Screen::SetResolution(100, 200);
    Engine::Application::SetTargetFrameRate(30);
    Engine::PlayerPrefs::SetInt("coins", 9);

    ProcessState::Reset();

    EXPECT_EQ(Engine::Random::Value(), firstDraw);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Engine::Screen::width(), Engine::Screen::DefaultWidth);
    EXPECT_EQ(Engine::Screen::height(), Engine::Screen::DefaultHeight);
    EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
    // The fallback of -1 comes back only if the key is gone; a stored 9, or a key reset to 0,
    // would fail.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("coins", -1), -1);
}
