// The saved values of a real game, headless, while another program holds the save file's
// write lock (a backup tool, a second copy of the game): the bot plays on as if nothing
// were wrong, and what it won while the file was locked reaches the file once the lock
// goes. Checked against the same seed played on a free file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/wait.h>

#include "engine/prefs/PrefsStore.h"
#include "scenarios/ScenarioHarness.h"

namespace {

using namespace Scenario;

struct Session {
    std::vector<std::string> levelLines;  // the bot's line per level
    int exitCode = -1;
    int level = 0;
    int coins = 0;
    std::string log;
    double longestFrameMs = 0;
};

// Plays two levels on `data`; `afterFirstLevel` runs as soon as the bot reports the first.
Session PlayTwoLevels(const fs::path& data, const std::function<void()>& afterFirstLevel = {}) {
    std::ostringstream command;
    command << "exec '" << PLUNGER_BINARY << "' --headless --autoplay --levels 2 --seed 5 --assets '" << Assets().string()
            << "' --data-dir '" << data.string() << "' --frame-stats '" << (data / "frames.json").string()
            << "' 2>/dev/null";
    Session session;
    std::FILE* out = popen(command.str().c_str(), "r");
    if (!out) {
        ADD_FAILURE() << "cannot start " << command.str();
        return session;
    }
    char* line = nullptr;
    size_t capacity = 0;
    while (getline(&line, &capacity, out) > 0) {
        session.levelLines.emplace_back(line);
        if (session.levelLines.size() == 1 && afterFirstLevel) afterFirstLevel();
    }
    std::free(line);
    const int status = pclose(out);
    session.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Engine::PrefsStore saved(data / "prefs.sqlite3");
    session.level = saved.GetInt("level", -1);
    session.coins = saved.GetInt("coins", -1);
    session.log = ReadText(data / "plunger.log");
    session.longestFrameMs = ReadJson(data / "frames.json").at("frameMs").at("max").get<double>();
    return session;
}

TEST(SavedValuesScenario, ALevelWonWhileTheFileIsLockedIsSavedOnceTheLockGoes) {
    Testing::ScratchDir scratch;
    const Session free = PlayTwoLevels(scratch.path() / "free");
    ASSERT_EQ(free.exitCode, 0);
    ASSERT_EQ(free.levelLines.size(), 2u);
    ASSERT_GT(free.level, 1) << "the bot won nothing to save";

    // The same player, but another program holds the write lock from before the start
    // through the whole first level, and lets go when the bot reports it.
    const fs::path data = scratch.path() / "locked";
    { Engine::PrefsStore(data / "prefs.sqlite3").SetInt("sound", 1); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    bool released = false;
    const Session locked = PlayTwoLevels(data, [&] {
        released = sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    sqlite3_close(other);
    ASSERT_TRUE(released);

    // The game played the same levels the same way, and saved all it would have.
    EXPECT_EQ(locked.exitCode, 0);
    EXPECT_EQ(locked.levelLines, free.levelLines);
    EXPECT_EQ(locked.level, free.level);
    EXPECT_EQ(locked.coins, free.coins);
    // No frame waited for the lock: a frame of this run takes well under a millisecond, and
    // one that waits for a lock waits out SQLite's busy time-out, seconds long.
    EXPECT_LT(locked.longestFrameMs, 1000.0);
    // One warning for the lock, and word that saving works again.
    EXPECT_NE(locked.log.find("database is locked"), npos) << locked.log;
    EXPECT_NE(locked.log.find("works again"), npos) << locked.log;
}

}  // namespace
