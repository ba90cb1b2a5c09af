// Power cuts under a session of saved values and analytics: the session is replayed in a
// child process again and again, and each time the power goes at another of its syncs
// (everything not synced by then is lost, PowerCutDisk). After each cut the next start
// finds a store that opens as it is, passes SQLite's integrity check and holds at least
// every value the session had seen reach the disk, and an analytics file whose lines are
// whole and in order, up to at least the last one seen synced.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/services/Analytics.h"
#include "engine/services/NdjsonFile.h"
#include "powercut/PowerCutDisk.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kValues = 1500;  // enough commits for the log to pass its checkpoint size once
constexpr std::chrono::milliseconds kSyncInterval{2};

// Notes, outside the folder that loses power, the last value known to be on the disk.
void NoteSynced(const fs::path& notes, int value) { std::ofstream(notes, std::ios::app) << value << "\n"; }

int LastNoted(const fs::path& notes) {
    std::ifstream in(notes);
    int value = 0;
    for (int next; in >> next;) value = next;
    return value;
}

// Waits until both writers have finished a sync that began after their writes of `value`.
// A sync already running at a write may miss it, and a finished one is not repeated
// unless something new is written: so each wait first writes again (the same value, an
// analytics line of another name), and the second wait's sync cannot have begun before
// the first wait saw one end, which was after `value` was written.
void WaitForSyncs(Engine::PrefsStore& store, int value) {
    for (int round = 0; round < 2; ++round) {
        const int prefs = store.BackgroundSyncCount(), analytics = Engine::Analytics::SyncCount();
        store.SetInt("coins", value);
        Engine::Analytics::LogEvent("tick", nlohmann::ordered_json::object());
        Engine::Analytics::Flush();
        while (store.BackgroundSyncCount() <= prefs || Engine::Analytics::SyncCount() <= analytics)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The session a player's phone would run, sped up: every value of "coins" from 1 on, each
// with an analytics line, the store closed and opened again on the way, and now and then
// a note of what has surely been synced.
void Session(const fs::path& folder, const fs::path& notes) {
    Engine::Analytics::Open(folder, kSyncInterval);
    auto store = std::make_unique<Engine::PrefsStore>(folder / "prefs.sqlite3", kSyncInterval);
    for (int value = 1; value <= kValues; ++value) {
        store->SetInt("coins", value);
        Engine::Analytics::LogEvent("coin", nlohmann::ordered_json{{"value", value}});
        Engine::Analytics::Flush();
        if (value % 100 == 0 || value <= 3) {
            WaitForSyncs(*store, value);
            NoteSynced(notes, value);
        }
        if (value == 700) store = std::make_unique<Engine::PrefsStore>(folder / "prefs.sqlite3", kSyncInterval);
    }
    store.reset();
    Engine::Analytics::Close();
}

struct Outcome {
    int syncs = 0;    // syncs the session made before it ended
    bool cut = false;  // ended by the cut rather than at its end
};

// Runs the session in a child on `folder`, cutting the power at sync `cutAt` (0: never).
Outcome RunCut(const fs::path& folder, const fs::path& disk, const fs::path& notes, int cutAt) {
    const fs::path counted = notes.string() + ".syncs";
    const pid_t child = ::fork();
    if (child == 0) {
        spdlog::set_level(spdlog::level::off);
        PowerCut::Arm(folder, disk, cutAt);
        Session(folder, notes);
        std::ofstream(counted) << PowerCut::Syncs();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    outcome.cut = WIFEXITED(status) && WEXITSTATUS(status) == PowerCut::kCutExitCode;
    EXPECT_TRUE(WIFEXITED(status) && (outcome.cut || WEXITSTATUS(status) == 0)) << "status " << status;
    std::ifstream(counted) >> outcome.syncs;
    return outcome;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result.empty() ? "cannot open" : result;
}

TEST(PowerCutTests, EverySyncedValueSurvivesACutAtAnySync) {
    Testing::ScratchDir scratch;
    // The whole session once, to learn how many syncs it makes (it varies a little with
    // the sync threads' timing).
    const Outcome whole = RunCut(scratch.path() / "whole", scratch.path() / "whole-disk", scratch.path() / "whole-notes", 0);
    ASSERT_FALSE(whole.cut);
    ASSERT_GT(whole.syncs, 20);

    constexpr int kCuts = 40;
    int cutsMade = 0;
    for (int n = 0; n <= kCuts; ++n) {
        const int cutAt = 1 + n * (whole.syncs - 1) / kCuts;
        SCOPED_TRACE("power cut at sync " + std::to_string(cutAt) + " of about " + std::to_string(whole.syncs));
        const fs::path run = scratch.path() / ("cut" + std::to_string(n));
        const fs::path folder = run / "data", disk = run / "disk", notes = run / "notes";
        fs::create_directories(run);
        const Outcome outcome = RunCut(folder, disk, notes, cutAt);
        cutsMade += outcome.cut;
        PowerCut::Restore(folder, disk);
        const int synced = LastNoted(notes);

        // The saved values: a store that opens as it is, intact, holding what was synced.
        const fs::path file = folder / "prefs.sqlite3";
        if (fs::exists(file)) {
            EXPECT_EQ(IntegrityCheck(file), "ok");
        }
        {
            Engine::PrefsStore store(file);
            EXPECT_TRUE(store.GetMovedAsidePath().empty()) << "the store was taken for corrupt";
            EXPECT_GE(store.GetInt("coins"), synced);
        }
        EXPECT_EQ(IntegrityCheck(file), "ok");

        // The analytics: whole lines, every value from 1 on, up to at least the synced one.
        const Engine::NdjsonFile::Contents lines = Engine::NdjsonFile::Read(folder / Engine::Analytics::FileName);
        EXPECT_EQ(lines.badLines, 0u);
        int coinLines = 0;
        for (const auto& line : lines.objects) {
            if (line.at("name") != "coin") continue;
            ASSERT_EQ(line.at("parameters").at("value"), ++coinLines);
        }
        EXPECT_GE(coinLines, synced);
    }
    EXPECT_GE(cutsMade, kCuts * 3 / 4) << "most cut points fall inside the session";
}

}  // namespace
