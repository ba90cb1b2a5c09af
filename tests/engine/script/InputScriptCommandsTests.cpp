// The pointer commands of --script press, drag and release exactly as a finger would.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/script/InputScriptCommands.h"
#include "engine/render/Camera.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UILayout.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;
using UiTest::Recorder;

namespace {

// Runs pointer scripts against a 540 x 960 UI world and checks the events that reach Recorder
// components. Run loads a script and steps frames until the runner finishes or fails; tests then
// read the runner's failure text and the shared log. Recorders write "name:event" entries to that
// log, so it shows which object was hit as well as what happened. TapWorldTest adds a main camera
// for commands that aim at scene objects instead of UI ones.
struct InputScriptTest : ::testing::Test {
    UiTest::World world{540, 960};
    // Has to be declared after world: members are built in declaration order, and this reference
    // is taken from world.runtime.
    ScriptRunner& runner = world.runtime.AddSubsystem<ScriptRunner>();
    std::vector<std::string> log;

    void SetUp() override {
        Application::ResetQuit();
        RegisterInputScriptCommands(runner);
    }
    void TearDown() override { Application::ResetQuit(); }

    /// Runs a script to its end (or its failure); returns the frames it took.
    int Run(const std::string& script, int limit = 200) {
        // Malformed text throws ScriptError here, before any frame. Errors that depend on pointer
        // state appear later through failure().
        runner.LoadText(script);
        for (int i = 1; i <= limit; ++i) {
            world.Frame();
            if (runner.finished() || !runner.failure().empty()) return i;
        }
        // The script was still going after limit frames, so a stuck script ends the test instead
        // of hanging it.
        return -1;
    }
    Recorder& FullScreenPad() {
        // At canvas scale 0.5 this is 2500 pixels wide, enough to cover the whole screen, so a
        // press that no other UI object takes lands here.
        return world.ImageAt("Pad", {0, 0}, 5000).gameObject().AddComponent<Recorder>(&log);
    }
};

TEST_F(InputScriptTest, TapUiHitsTheCentreOfTheNamedObject) {
    FullScreenPad();  // underneath, to catch misses
    Image& play = world.ImageAt("PlayButton", {200, -300}, 120);
    Recorder& button = play.gameObject().AddComponent<Recorder>(&log);

    Run("tap-ui PlayButton\n");
    EXPECT_TRUE(runner.failure().empty()) << runner.failure();
    EXPECT_EQ(log, (std::vector<std::string>{"PlayButton:down", "PlayButton:up", "PlayButton:click"}));
    // Canvas centre (270, 480) plus (200, -300) canvas units at scale 0.5.
    ASSERT_FALSE(button.events.empty());
    // The offset is halved by the scale: 270 + 100 = 370 and 480 - 150 = 330.
    EXPECT_EQ(button.events.front().position, glm::vec2(370, 330));
}

TEST_F(InputScriptTest, TapUiSkipsInactiveObjectsAndFailsWithoutOne) {
    Image& hidden = world.ImageAt("Next", {0, 0}, 100);
    hidden.gameObject().AddComponent<Recorder>(&log);
    hidden.gameObject().SetActive(false);

    Run("tap-ui Next\n");
    EXPECT_NE(runner.failure().find("line 1: tap-ui: no active UI object named 'Next'"), std::string::npos)
        << runner.failure();
    EXPECT_EQ(runner.failureCode(), 2);
    // The inactive object has a Recorder too, so an empty log shows that it was not pressed.
    EXPECT_TRUE(log.empty());
}

TEST_F(InputScriptTest, TapPressesAndReleasesOneFrameApart) {
    FullScreenPad();
    const int frames = Run("tap 10 20\n");
    // The press goes out in the first frame and the release in the second, where Run sees the
    // script finished and returns 2.
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"Pad:down", "Pad:up", "Pad:click"}));
}

TEST_F(InputScriptTest, DragSpreadOverFramesSendsEqualSteps) {
    Recorder& pad = FullScreenPad();
    // The first drag splits -90 over 3 frames into steps of -30, moving the pointer from (100,
    // 300) to (100, 210). The second has no frame count and moves in one step to (130, 210), which
    // makes four deltas in all.
    Run("press 100 300\ndrag 0 -90 3\ndrag 30 0\nrelease\n");
    EXPECT_TRUE(runner.failure().empty()) << runner.failure();
    ASSERT_EQ(pad.deltas.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pad.deltas[i], glm::vec2(0, -30));
    EXPECT_EQ(pad.deltas[3], glm::vec2(30, 0));
    EXPECT_EQ(pad.events.back().position, glm::vec2(130, 210));
    // A release after dragging finishes with the end event, where the unmoved tap above finishes
    // with a click.
    EXPECT_EQ(log.back(), "Pad:end");
}

struct MisuseCase {
    const char* script;
    const char* message;
};

// Combines the script fixture with a parameter, so each misuse case gets a new world and runner.
class InputScriptMisuseTest : public InputScriptTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(InputScriptMisuseTest, StopsTheRunNamingTheLine) {
    Run(GetParam().script);
    EXPECT_NE(runner.failure().find(GetParam().message), std::string::npos) << runner.failure();
}

INSTANTIATE_TEST_SUITE_P(Commands, InputScriptMisuseTest,
                         ::testing::Values(MisuseCase{"drag 5 5\n", "line 1: drag: the pointer is not pressed"},
                                           MisuseCase{"release\n", "line 1: release: the pointer is not pressed"},
                                           MisuseCase{"press 1 1\npress 2 2\n", "line 2: press: the pointer is already pressed"},
                                           MisuseCase{"press 1 1\ntap 2 2\n", "line 2: tap: the pointer is already pressed"}));

// In order: a missing y, a coordinate that is not a number, a drag over zero frames and a missing
// object name. None of these needs pointer state, so loading can refuse them.
TEST_F(InputScriptTest, MalformedArgumentsAreRejectedBeforeTheRun) {
    EXPECT_THROW(runner.LoadText("press 10\n"), ScriptError);
    EXPECT_THROW(runner.LoadText("tap x 10\n"), ScriptError);
    EXPECT_THROW(runner.LoadText("drag 1 1 0\n"), ScriptError);
    EXPECT_THROW(runner.LoadText("tap-ui\n"), ScriptError);
}

struct TapWorldTest : InputScriptTest {
    Camera* camera = nullptr;
    void SetUp() override {
        // The base set-up registers the commands. The camera keeps its default transform, from
        // which +z is ahead: targets at z = 10 are in front and one at z = -5 is behind.
        InputScriptTest::SetUp();
        GameObject& cam = GameObject::Create("Main Camera");
        camera = &cam.AddComponent<Camera>();
        camera->isMain = true;
    }
    GameObject& Spawn(const std::string& name, glm::vec3 at) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        return go;
    }
};

TEST_F(TapWorldTest, TapsTheScreenPointOfTheObject) {
    Recorder& pad = FullScreenPad();
    Spawn("Barrel", {0, 0, 10});  // straight ahead: the screen centre
    Run("tap-world Barrel\n");
    EXPECT_TRUE(runner.failure().empty()) << runner.failure();
    ASSERT_FALSE(pad.events.empty());
    EXPECT_NEAR(pad.events.front().position.x, 270, 1e-2f);
    EXPECT_NEAR(pad.events.front().position.y, 480, 1e-2f);
}

TEST_F(TapWorldTest, PicksTheOneNearestThePlayerElseNearestTheCamera) {
    Recorder& pad = FullScreenPad();
    Spawn("Enemy", {-2, 0, 10});
    Spawn("Enemy", {2, 0, 30});
    // From the camera the first enemy is about 10.2 away and the second about 30.1. From the
    // player added later at (2, 0, 25) they are about 15.5 and 5 away, so the choice flips.
    const glm::vec3 nearCamera = camera->WorldToScreenPoint({-2, 0, 10});
    const glm::vec3 nearPlayer = camera->WorldToScreenPoint({2, 0, 30});

    Run("tap-world Enemy\n");
    // One tap gives down, up and click. This is an ASSERT because front() below needs an event to
    // exist.
    ASSERT_EQ(pad.events.size(), 3u);
    EXPECT_NEAR(pad.events.front().position.x, nearCamera.x, 1e-2f);

    Spawn("Player", {2, 0, 25});
    // Without this, front() would still return the first tap's press.
    pad.events.clear();
    Run("tap-world Enemy\n");
    ASSERT_EQ(pad.events.size(), 3u);
    EXPECT_NEAR(pad.events.front().position.x, nearPlayer.x, 1e-2f);
    EXPECT_NEAR(pad.events.front().position.y, nearPlayer.y, 1e-2f);
}

TEST_F(TapWorldTest, AnObjectBehindTheCameraStopsTheRun) {
    FullScreenPad();
    Spawn("Coin", {0, 0, -5});
    Run("wait 1\ntap-world Coin\n");
    EXPECT_NE(runner.failure().find("line 2: tap-world: 'Coin' is off screen (behind the camera)"),
              std::string::npos)
        << runner.failure();
    EXPECT_TRUE(log.empty());
}

TEST_F(TapWorldTest, AnObjectBesideTheViewStopsTheRun) {
    FullScreenPad();
    Spawn("Wall", {50, 0, 10});
    Run("tap-world Wall\n");
    // At x = 50 and z = 10 the target is far to the side. The message goes on with the computed
    // point, so the test matches only up to the bracket.
    EXPECT_NE(runner.failure().find("line 1: tap-world: 'Wall' is off screen at ("), std::string::npos)
        << runner.failure();
    // The target is checked before pressing, so not even a down event reaches the pad.
    EXPECT_TRUE(log.empty());
}

TEST_F(TapWorldTest, UiObjectsAndMissingNamesAreNotTargets) {
    world.ImageAt("Barrel", {0, 0}, 100);  // a UI object of that name does not count
    Run("tap-world Barrel\n");
    EXPECT_NE(runner.failure().find("no active scene object named 'Barrel'"), std::string::npos)
        << runner.failure();
}

}  // namespace
