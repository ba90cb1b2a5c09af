// Script parsing and waits.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/script/ScriptRunner.h"

using namespace Engine;

namespace {
struct ScriptFixture : ::testing::Test {
    Runtime runtime;
    ScriptRunner& runner = runtime.AddSubsystem<ScriptRunner>();
    void SetUp() override { Application::ResetQuit(); }
    void TearDown() override { Application::ResetQuit(); }
    int FramesUntilQuit(int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            runtime.Frame(1.0f / 60.0f);
            if (Application::quitRequested()) return i;
        }
        return -1;
    }
};
}  // namespace

TEST_F(ScriptFixture, WaitsCountFramesAndSeconds) {
    struct Case {
        const char* script;
        int quitFrame;
    };
    for (const Case& c : {Case{"quit\n", 1}, Case{"wait 1\nquit", 2}, Case{"# comment\nwait 10\nquit", 11},
                          Case{"wait-seconds 0.5\nquit", 31}, Case{"wait 2\nwait-seconds 1\nquit", 63}}) {
        Application::ResetQuit();
        runner.LoadText(c.script);
        EXPECT_EQ(FramesUntilQuit(), c.quitFrame) << c.script;
    }
}

TEST_F(ScriptFixture, MalformedLinesNameTheirLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (const Case& c : {Case{"wait 1\nfly 3\n", "line 2: unknown command 'fly'"},
                          Case{"wait\n", "line 1: wait takes 1 argument(s), got 0"},
                          Case{"\n\nwait x\n", "line 3: wait: 'x' is not an integer"},
                          Case{"wait-seconds -1", "line 1: wait-seconds needs 0 or more seconds"}}) {
        try {
            runner.LoadText(c.script, "s.txt");
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(ScriptFixture, QuitCarriesItsExitCode) {
    runner.LoadText("quit 4");
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Application::exitCode(), 4);
}
