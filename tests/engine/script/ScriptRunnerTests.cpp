// Script parsing and waits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/script/ScriptRunner.h"

using namespace Engine;

namespace {
// Loads scripts from text or file into a runner and steps the runtime at 60 frames a second,
// checking on which frame a script quits or runs out and how bad input is refused. Quitting is
// seen through Application, while running out is seen through the runner itself, so there is one
// counting helper for each. The quit request is shared by the whole process and has to be reset
// around each test.
struct ScriptFixture : ::testing::Test {
    Runtime runtime;
    ScriptRunner& runner = runtime.AddSubsystem<ScriptRunner>();
    void SetUp() override { Application::ResetQuit(); }
    void TearDown() override { Application::ResetQuit(); }
    // Counts from 1, so a quit in the very first frame gives 1; -1 means the limit passed without
    // one.
    int FramesUntilQuit(int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            runtime.Frame(1.0f / 60.0f);
            if (Application::quitRequested()) return i;
        }
        return -1;
    }
    int FramesUntilOver(int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            runtime.Frame(1.0f / 60.0f);
            if (runner.runOver()) return i;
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
    // A wait holds the script for that many frames and the next command runs in the frame after.
    // Half a second is 30 frames, so quit comes in frame 31; 2 frames and then 60 put it in frame
    // 63.
    for (const Case& c : {Case{"quit\n", 1}, Case{"wait 1\nquit", 2}, Case{"# comment\nwait 10\nquit", 11},
                          Case{"wait-seconds 0.5\nquit", 31}, Case{"wait 2\nwait-seconds 1\nquit", 63}}) {
        // Without this the quit of the case before would still be set and be found after one
        // frame.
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
    // Blank lines count towards the line number, as the third case shows, and the last line needs
    // no newline. No frame is run: the errors come from loading alone.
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

TEST_F(ScriptFixture, NonFiniteNumbersAreRefusedBeforeTheRun) {
    // The last one is written as a plain number but is too large for a double, so it must be
    // refused just like the spelled-out infinities.
    for (const char* script : {"wait-seconds nan", "wait-seconds inf", "wait-seconds infinity", "wait-seconds -nan",
                               "wait-seconds 1e999"}) {
        try {
            runner.LoadText(script, "s.txt");
            ADD_FAILURE() << "accepted: " << script;
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("s.txt: line 1: wait-seconds: '")) << script;
            EXPECT_THAT(e.what(), ::testing::HasSubstr("is not a")) << script;
        }
    }
}

TEST_F(ScriptFixture, AScriptThatRunsOutEndsTheRunWithCodeZero) {
    struct Case {
        const char* script;
        int lastFrame;
    };
    // Running out takes the same frame a closing quit would: 3 frames of waiting end the run in
    // frame 4, and a script with no commands ends it in frame 1.
    for (const Case& c : {Case{"", 1}, Case{"# nothing but a comment\n\n", 1}, Case{"wait 3\n", 4},
                          Case{"wait-seconds 0.5", 31}}) {
        runner.LoadText(c.script);
        EXPECT_EQ(FramesUntilOver(), c.lastFrame) << c.script;
        EXPECT_FALSE(Application::quitRequested()) << c.script;  // code 0: nothing asked for another
    }
}

TEST_F(ScriptFixture, ARunOthersEndKeepsGoingAfterTheScript) {
    runner.SetEndsRunWhenUsedUp(false);
    runner.LoadText("wait 2\n");
    // The script would end the run in frame 3, so 20 frames are ample to show that it does not.
    EXPECT_EQ(FramesUntilOver(20), -1);
    EXPECT_TRUE(runner.finished());
}

// Differs from loading an empty text, which ends the run in its first frame.
TEST_F(ScriptFixture, NoScriptLoadedNeverEndsTheRun) { EXPECT_EQ(FramesUntilOver(20), -1); }

TEST_F(ScriptFixture, OverlongLinesAndFilesAreRefusedWithoutReadingThemWhole) {
    // One character over the limit, on the second line so that the line number is checked too. The
    // message spells out 4096, so changing the constant breaks this test.
    EXPECT_THAT([&] { runner.LoadText("wait 1\n" + std::string(ScriptRunner::kMaxLineLength + 1, 'x'), "s.txt"); },
                ::testing::ThrowsMessage<ScriptError>(::testing::HasSubstr("s.txt: line 2: longer than 4096 characters")));
    // An endless file: refused after reading past the limit, not when memory runs out.
    EXPECT_THAT([&] { runner.LoadFile("/dev/zero"); },
                ::testing::ThrowsMessage<ScriptError>(::testing::HasSubstr("/dev/zero: line 1: longer than")));

    const auto file = std::filesystem::temp_directory_path() / ("plunger-big-script-" + std::to_string(::getpid()));
    {
        std::ofstream out(file);
        // Adds 7 bytes a turn until the total has passed the limit. The lines are short and valid,
        // so only the size of the whole file can be the reason for refusing it.
        for (size_t written = 0; written <= ScriptRunner::kMaxScriptBytes; written += 7) out << "wait 1\n";
    }
    EXPECT_THAT([&] { runner.LoadFile(file); }, ::testing::ThrowsMessage<ScriptError>(::testing::HasSubstr("script too large")));
    std::filesystem::remove(file);
}
