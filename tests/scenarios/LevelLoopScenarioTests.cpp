// The level loop played by the real game, headless: a fresh install plays level 1 from
// the first template, rides through every stage, collects and saves coins, wins, and the
// next level is built; a restart remembers the won level; a replay keeps it; stored values
// out of range and broken content are handled. Each run gets its own data directory and
// is checked through its event trace, its log and its saved prefs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

struct Event {
    int frame = 0;
    std::string name;
    nlohmann::json args;
};

struct GameRun {
    int exitCode = -1;
    std::vector<Event> trace;
    std::string log;
    std::string errors;

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Event& e : trace) out.push_back(e.name);
        return out;
    }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (const Event& e : trace) n += e.name == name;
        return n;
    }
    /// Index of the first `name` at or after `from`, or npos.
    size_t Find(const std::string& name, size_t from = 0) const {
        for (size_t i = from; i < trace.size(); ++i)
            if (trace[i].name == name) return i;
        return std::string::npos;
    }
    /// "Level N built from template T" lines of the log, in order, as {N, T}.
    std::vector<std::pair<int, int>> Builds() const {
        std::vector<std::pair<int, int>> out;
        static const std::regex line(R"(Level (-?\d+) built from template (\d+))");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
            out.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
        }
        return out;
    }
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelLoopScenario : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        work = fs::temp_directory_path() / ("plunger-scenario-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++));
        fs::create_directories(work);
        dataDir = work / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    /// Plays `script` headless with seed 7 and returns what the run left behind. Each call
    /// is a new process on the same data directory (a restart of the game).
    GameRun Play(const std::string& script, const fs::path& assets = PLUNGER_SOURCE_ASSETS) {
        const int n = runs++;
        const fs::path scriptFile = work / ("script" + std::to_string(n) + ".txt");
        const fs::path traceFile = work / ("trace" + std::to_string(n) + ".ndjson");
        const fs::path errFile = work / ("stderr" + std::to_string(n) + ".txt");
        std::ofstream(scriptFile) << script;
        // The log is appended to across restarts; keep only this run's part.
        const size_t logStart = fs::exists(dataDir / "plunger.log") ? ReadFile(dataDir / "plunger.log").size() : 0;
        const std::string command = std::string("'") + PLUNGER_BINARY + "' --headless --seed 7 --assets '" +
                                    assets.string() + "' --data-dir '" + dataDir.string() + "' --script '" +
                                    scriptFile.string() + "' --trace-events '" + traceFile.string() + "' 2>'" +
                                    errFile.string() + "' >/dev/null";
        GameRun run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(traceFile);
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            const auto j = nlohmann::json::parse(line);
            // Service lines ("analytics:level_finish") share the trace; the loop is about events.
            if (j["event"].get<std::string>().find(':') != std::string::npos) continue;
            run.trace.push_back({j["frame"].get<int>(), j["event"].get<std::string>(), j["args"]});
        }
        const std::string log = ReadFile(dataDir / "plunger.log");
        run.log = log.size() >= logStart ? log.substr(logStart) : log;
        run.errors = ReadFile(errFile);
        return run;
    }

    /// A saved integer of the data directory (the game is not running).
    int Saved(const std::string& key, int fallback = -12345) const {
        Engine::PlayerPrefs::Open(dataDir);
        const int value = Engine::PlayerPrefs::GetInt(key, fallback);
        Engine::PlayerPrefs::Close();
        return value;
    }
    void Save(const std::string& key, int value) const {
        Engine::PlayerPrefs::Open(dataDir);
        Engine::PlayerPrefs::SetInt(key, value);
        Engine::PlayerPrefs::Close();
    }

    /// A copy of the game's assets to break on purpose.
    fs::path CopyOfAssets() const {
        const fs::path copy = work / "assets";
        fs::copy(PLUNGER_SOURCE_ASSETS, copy, fs::copy_options::recursive);
        return copy;
    }

    /// Coin spawners placed in a level template.
    static size_t CoinSpawnersIn(const std::string& levelFile) {
        const std::string text = ReadFile(fs::path(PLUNGER_SOURCE_ASSETS) / levelFile);
        size_t n = 0;
        for (size_t at = text.find("\"CoinSpawner\""); at != std::string::npos; at = text.find("\"CoinSpawner\"", at + 1)) ++n;
        return n;
    }

    fs::path work;
    fs::path dataDir;
    int runs = 0;
};

/// Stage triggers in a level template.
size_t StagesIn(const std::string& levelFile) {
    const nlohmann::json doc = nlohmann::json::parse(ReadFile(fs::path(PLUNGER_SOURCE_ASSETS) / levelFile));
    for (const auto& child : doc["template"]["children"]) {
        if (child.value("name", "") == "Track") return child["components"][0]["triggerGroups"][0]["triggers"].size();
    }
    return 0;
}

/// Plays the current level to its end without fighting: at every stage the script accepts
/// a revive, which kills that stage's enemies (an empty stage is ridden through anyway).
std::string RideToTheFinish(size_t stages) {
    std::string script = "raise PlayButtonPressed\n";
    for (size_t i = 0; i < stages; ++i) script += "until PlayerReachedStage timeout 60\nwait 1\nraise PreReviveAccepted\n";
    return script + "until GamePostSucceed timeout 60\nwait 3\n";
}

// Build the first level, play it to the end, take the success screen's "next", build the
// next one. The splash that normally turns RequestSplash into RequestForceReset is stood
// in for by the script.
std::string WinAndNext() {
    return "raise RequestForceReset\nwait 3\n" + RideToTheFinish(StagesIn("levels/Level1.json")) +
           "raise ResetAvailable\nraise RequestReset\nraise RequestForceReset\nwait 3\nquit\n";
}

/// Every RequestForceReset is followed at once by the four phases, in order.
void ExpectCascadesInOrder(const GameRun& run) {
    size_t cascades = 0;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (run.trace[i].name != "RequestForceReset") continue;
        ++cascades;
        std::vector<std::string> phases;
        for (size_t k = i + 1; k < run.trace.size() && phases.size() < 4; ++k) {
            const std::string& n = run.trace[k].name;
            if (n == "PreReset" || n == "Reset" || n == "PostReset" || n == "PostPostReset") phases.push_back(n);
            if (n == "RequestForceReset") break;
        }
        EXPECT_EQ(phases, (std::vector<std::string>{"PreReset", "Reset", "PostReset", "PostPostReset"}))
            << "cascade " << cascades;
    }
    EXPECT_EQ(run.Count("PreReset"), cascades);
    EXPECT_EQ(run.Count("PostPostReset"), cascades);
}

/// At least one level was built, and every build was level `level` from template `index`
/// (the splash may ask for a reset of its own besides the script's).
void ExpectOnlyBuilds(const GameRun& run, int level, int index) {
    const auto builds = run.Builds();
    EXPECT_FALSE(builds.empty()) << run.log;
    for (const auto& b : builds) EXPECT_EQ(b, std::make_pair(level, index)) << run.log;
}

}  // namespace

TEST_F(LevelLoopScenario, FreshInstallWinsLevelOneAndBuildsTheNext) {
    const GameRun run = Play(WinAndNext());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectCascadesInOrder(run);

    // Level 1 from template 0, then level 2 from template 1.
    const auto builds = run.Builds();
    ASSERT_GE(builds.size(), 2u) << run.log;
    EXPECT_EQ(builds.front(), std::make_pair(1, 0));
    EXPECT_EQ(builds.back(), std::make_pair(2, 1));

    // Play: the ride starts, crosses every stage in order, ends at the finish.
    const size_t started = run.Find("GameStarted");
    ASSERT_NE(started, std::string::npos);
    EXPECT_LT(run.Find("PlayButtonPressed"), started);
    std::vector<int> stages;
    for (const Event& e : run.trace)
        if (e.name == "PlayerReachedStage") stages.push_back(e.args[0].get<int>());
    std::vector<int> expectedStages(StagesIn("levels/Level1.json"));
    for (size_t i = 0; i < expectedStages.size(); ++i) expectedStages[i] = static_cast<int>(i);
    EXPECT_GE(expectedStages.size(), 3u);
    EXPECT_EQ(stages, expectedStages);
    const size_t finish = run.Find("PlayerReachedFinish");
    ASSERT_NE(finish, std::string::npos);
    EXPECT_EQ(run.trace[finish + 1].name, "GameSucceed");
    EXPECT_EQ(run.trace[finish + 2].name, "GamePostSucceed");

    // Every coin of level 1 was collected, each counted at once.
    const size_t coins = CoinSpawnersIn("levels/Level1.json");
    EXPECT_GE(coins, 10u);
    EXPECT_EQ(run.Count("CoinPickUp"), coins);
    EXPECT_EQ(run.Count("CoinsCountChanged"), coins);
    for (size_t i = 0; i + 1 < run.trace.size(); ++i) {
        if (run.trace[i].name == "CoinPickUp") {
            EXPECT_EQ(run.trace[i + 1].name, "CoinsCountChanged");
        }
    }

    // "next": the offer is taken, the level count advances once, before the next level's PreReset.
    const size_t splash = run.Find("RequestSplash", finish);
    ASSERT_NE(splash, std::string::npos);
    EXPECT_EQ(run.Count("RequestLevelIncrease"), 1u);
    const size_t increase = run.Find("RequestLevelIncrease");
    EXPECT_GT(increase, splash);
    EXPECT_EQ(run.trace[increase + 1].name, "PreReset");

    // Saved: one won level and every coin.
    EXPECT_EQ(Saved("level"), 1);
    EXPECT_EQ(Saved("coins"), static_cast<int>(coins));
}

TEST_F(LevelLoopScenario, AWonLevelSurvivesQuittingAndTheRestartBuildsTheNext) {
    // Win and quit straight from the success screen, without pressing next.
    const GameRun first = Play("raise RequestForceReset\nwait 3\n" + RideToTheFinish(StagesIn("levels/Level1.json")) + "quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(Saved("level"), 1);

    const GameRun second = Play("raise RequestForceReset\nwait 3\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    ExpectOnlyBuilds(second, 2, 1);
    EXPECT_EQ(second.Count("RequestLevelIncrease"), 0u);
    EXPECT_EQ(Saved("level"), 1);
    EXPECT_EQ(Saved("coins"), static_cast<int>(CoinSpawnersIn("levels/Level1.json")));
}

TEST_F(LevelLoopScenario, NextThenQuitAdvancesExactlyOnce) {
    ASSERT_EQ(Play(WinAndNext()).exitCode, 0);
    EXPECT_EQ(Saved("level"), 1);  // the level already advanced at the reset, not again at exit
    const GameRun again = Play("raise RequestForceReset\nwait 3\nquit\n");
    ExpectOnlyBuilds(again, 2, 1);
}

TEST_F(LevelLoopScenario, ReplayRebuildsTheSameLevel) {
    const GameRun run = Play(R"(raise RequestForceReset
wait 3
raise PlayButtonPressed
wait 60
raise ResetAvailable
raise RequestReset
raise RequestForceReset
wait 3
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectCascadesInOrder(run);
    EXPECT_EQ(run.Count("RequestLevelIncrease"), 0u);
    EXPECT_GE(run.Builds().size(), 2u);
    ExpectOnlyBuilds(run, 1, 0);
    EXPECT_EQ(Saved("level", 0), 0);
}

TEST_F(LevelLoopScenario, StoredValuesOutOfRangeAreHandled) {
    // Table: a saved count of won levels -> the level number and template that is built
    // (fifteen templates, played in a loop).
    const std::vector<std::pair<int, std::pair<int, int>>> cases{
        {7, {8, 7}}, {14, {15, 14}}, {15, {16, 0}}, {16, {17, 1}}, {-3, {-2, 12}}};
    for (const auto& [won, build] : cases) {
        SCOPED_TRACE("saved level " + std::to_string(won));
        Save("level", won);
        Save("coins", -5);  // an old bug left debt
        const GameRun run = Play(R"(raise RequestForceReset
wait 3
raise PlayButtonPressed
until CoinsCountChanged timeout 30
wait 1
quit
)");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        ExpectOnlyBuilds(run, build.first, build.second);
        // Coins keep counting from the debt, one per coin.
        EXPECT_EQ(Saved("coins"), -5 + static_cast<int>(run.Count("CoinPickUp")));
        EXPECT_GE(run.Count("CoinPickUp"), 1u);
    }
}

TEST_F(LevelLoopScenario, TheScreenTouchpadTurnsTapsIntoClicksAndFlicksIntoSlides) {
    // The start screen covers the touchpad until play is pressed, as on a phone.
    const GameRun run = Play(R"(wait 60
tap-ui PlayButton
until GameStarted timeout 5
wait 2
tap 270 480
wait 2
press 270 700
wait 1
drag 0 -200
wait 1
release
wait 2
press 300 800
wait 1
drag 0 -300 20
release
wait 2
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> input;
    std::vector<nlohmann::json> clicks;
    for (const Event& e : run.trace) {
        if (e.name == "PointerDown" || e.name == "PointerUp" || e.name == "PointerClick" || e.name == "PointerSlideDown") {
            input.push_back(e.name);
        }
        if (e.name == "PointerClick") clicks.push_back(e.args[0]);
    }
    // The tap, the fast flick (a slide, no click) and the slow drag (a click where it ended).
    EXPECT_EQ(std::count(input.begin(), input.end(), "PointerDown"), 3);
    EXPECT_EQ(std::count(input.begin(), input.end(), "PointerUp"), 3);
    EXPECT_EQ(std::count(input.begin(), input.end(), "PointerSlideDown"), 1);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], nlohmann::json::array({270.0, 480.0}));
    EXPECT_EQ(clicks[1], nlohmann::json::array({300.0, 500.0}));
}

TEST_F(LevelLoopScenario, BrokenLevelTemplateIsReportedWithFileAndField) {
    const fs::path assets = CopyOfAssets();
    // Swap two stage triggers of level 2 out of order.
    const fs::path level = assets / "levels/Level2.json";
    nlohmann::json doc = nlohmann::json::parse(ReadFile(level));
    for (auto& child : doc["template"]["children"]) {
        if (child["name"] != "Track") continue;
        auto& triggers = child["components"][0]["triggerGroups"][0]["triggers"];
        std::swap(triggers[0]["percent"], triggers[1]["percent"]);
    }
    std::ofstream(level) << doc.dump();
    const GameRun run = Play("raise RequestForceReset\nwait 3\nquit\n", assets);
    EXPECT_NE(run.log.find("levels/Level2.json"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("triggers[1].percent"), std::string::npos) << run.log;
    EXPECT_TRUE(run.Builds().empty());  // no level is built from a list that failed its check
}

TEST_F(LevelLoopScenario, SettingsAssetMissingAFieldStopsTheStartNamingIt) {
    const fs::path assets = CopyOfAssets();
    const fs::path settings = assets / "settings/GameSettings.json";
    nlohmann::json doc = nlohmann::json::parse(ReadFile(settings));
    doc.erase("playerKillDistance");
    std::ofstream(settings) << doc.dump();
    const GameRun run = Play("wait 3\nquit\n", assets);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("settings/GameSettings.json"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("playerKillDistance"), std::string::npos) << run.errors;
}
