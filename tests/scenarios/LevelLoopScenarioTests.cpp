// The level loop played by the real game, headless: a fresh install plays level 1 from
// the first template, rides through every stage, collects and saves coins, wins, and the
// next level is built; a restart remembers the won level; a replay keeps it; stored values
// out of range and broken content are handled. Each run gets its own data directory and
// is checked through its event trace, its log and its saved prefs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "scenarios/ScenarioHarness.h"

namespace {

using namespace Scenario;

class LevelLoopScenario : public ::testing::Test, protected GameRunner {
protected:
    /// Plays `script` and keeps the catalogue's events of its trace: the loop is about them.
    GameRun Play(const std::string& script, const fs::path& assets = Assets()) {
        return GameRunner::Play(script, "", assets).EventsOnly();
    }
};

/// Plays the current level to its end without fighting, from the press of play.
std::string PlayToTheFinish(const std::string& levelFile) {
    return "raise PlayButtonPressed\n" + RideToTheFinish(levelFile) + "wait 3\n";
}

// Build the first level, play it to the end, take the success screen's "next", build the
// next one. The splash that normally turns RequestSplash into RequestForceReset is stood
// in for by the script.
std::string WinAndNext() {
    return "raise RequestForceReset\nwait 3\n" + PlayToTheFinish("levels/Level1.json") +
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
    ASSERT_NE(started, npos);
    EXPECT_LT(run.Find("PlayButtonPressed"), started);
    std::vector<int> stages;
    for (const Event& e : run.trace)
        if (e.name == "PlayerReachedStage") stages.push_back(e.args[0].get<int>());
    std::vector<int> expectedStages(StagePercents("levels/Level1.json").size());
    for (size_t i = 0; i < expectedStages.size(); ++i) expectedStages[i] = static_cast<int>(i);
    EXPECT_GE(expectedStages.size(), 3u);
    EXPECT_EQ(stages, expectedStages);
    const size_t finish = run.Find("PlayerReachedFinish");
    ASSERT_NE(finish, npos);
    EXPECT_EQ(run.trace[finish + 1].name, "RequestLevelIncrease");  // stored before it shows
    EXPECT_EQ(run.trace[finish + 2].name, "GameSucceed");
    EXPECT_EQ(run.trace[finish + 3].name, "GamePostSucceed");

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

    // The level count advances once, at the win itself (before anything shows it), and
    // "next" only moves on.
    const size_t splash = run.Find("RequestSplash", finish);
    ASSERT_NE(splash, npos);
    EXPECT_EQ(run.Count("RequestLevelIncrease"), 1u);
    const size_t increase = run.Find("RequestLevelIncrease");
    EXPECT_LT(increase, splash);
    EXPECT_EQ(run.trace[increase + 1].name, "GameSucceed");

    // Saved: one won level and every coin.
    EXPECT_EQ(Saved("level"), 1);
    EXPECT_EQ(Saved("coins"), static_cast<int>(coins));
}

TEST_F(LevelLoopScenario, AWonLevelSurvivesQuittingAndTheRestartBuildsTheNext) {
    // Win and quit straight from the success screen, without pressing next.
    const GameRun first = Play("raise RequestForceReset\nwait 3\n" + PlayToTheFinish("levels/Level1.json") + "quit\n");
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
    // (fifteen templates, played in a loop). A negative count, which the game never
    // saves, reads as none won.
    const std::vector<std::pair<int, std::pair<int, int>>> cases{
        {7, {8, 7}}, {14, {15, 14}}, {15, {16, 0}}, {16, {17, 1}}, {-3, {1, 0}}, {INT_MIN, {1, 0}}};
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
    std::vector<Json> clicks;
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
    EXPECT_EQ(clicks[0], Json::array({270.0, 480.0}));
    EXPECT_EQ(clicks[1], Json::array({300.0, 500.0}));
}

TEST_F(LevelLoopScenario, BrokenLevelTemplateIsReportedWithFileAndField) {
    const fs::path assets = CopyOfAssets();
    // Swap two stage triggers of level 2 out of order.
    const fs::path level = assets / "levels/Level2.json";
    Json doc = ReadJson(level);
    for (auto& child : doc["template"]["children"]) {
        if (child["name"] != "Track") continue;
        auto& triggers = child["components"][0]["triggerGroups"][0]["triggers"];
        std::swap(triggers[0]["percent"], triggers[1]["percent"]);
    }
    std::ofstream(level) << doc.dump();
    const GameRun run = Play("raise RequestForceReset\nwait 3\nquit\n", assets);
    // The run does not start: one line, the file and the pointer of the value at fault.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors,
              "plunger: content error: levels/Level2.json: /template/children/0/components/0/triggerGroups/0/triggers/1/"
              "percent: stage 1 at 0.1729 is out of track order (the stage before it is at 0.4323)\n");
    EXPECT_TRUE(run.Builds().empty());  // no level is built from a list that failed its check
}

TEST_F(LevelLoopScenario, SettingsAssetMissingAFieldStopsTheStartNamingIt) {
    const fs::path assets = CopyOfAssets();
    const fs::path settings = assets / "settings/GameSettings.json";
    Json doc = ReadJson(settings);
    doc.erase("playerKillDistance");
    std::ofstream(settings) << doc.dump();
    const GameRun run = Play("wait 3\nquit\n", assets);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("settings/GameSettings.json"), npos) << run.errors;
    EXPECT_NE(run.errors.find("playerKillDistance"), npos) << run.errors;
}
