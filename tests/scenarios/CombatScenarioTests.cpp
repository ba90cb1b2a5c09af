// Combat played by the real game, headless, through aimed taps on named objects: a head
// pulled to a wall, a barrel dragged into an enemy, an enemy reaching the player. Each
// script lives in combat/ beside this file; every run gets its own data directory and is
// checked through its event trace.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scenarios/ScenarioHarness.h"

namespace {

using namespace Scenario;

const fs::path kScripts = fs::path(__FILE__).parent_path() / "combat";

class CombatScenario : public ::testing::Test, protected GameRunner {
protected:
    GameRun Play(const std::string& scriptName) {
        return Launch("--seed 7 --script '" + (kScripts / scriptName).string() + "'").EventsOnly();
    }

    /// At the stage reached at `reached`: two shots, a plunger on an enemy, that stage's
    /// enemy killed and the stage cleared, in this order. Returns where the stage cleared.
    static size_t ExpectStageWonByAPair(const GameRun& run, size_t reached, int stage) {
        const size_t first = run.Find("PlungerShoot", reached);
        const size_t second = run.Find("PlungerShoot", first + 1);
        const size_t sucked = run.Find("PlungerSuckedToEnemy", reached);
        const size_t killed = run.Find("EnemyKilled", reached, stage);
        const size_t cleared = run.Find("StageCleared", reached, stage);
        EXPECT_NE(second, npos);
        EXPECT_NE(sucked, npos);
        EXPECT_NE(killed, npos);
        EXPECT_NE(cleared, npos);
        EXPECT_LT(first, second);
        EXPECT_LT(first, sucked);
        EXPECT_LT(second, killed);
        EXPECT_LT(sucked, killed);
        EXPECT_LT(killed, cleared);
        EXPECT_EQ(run.Count("PlungerShoot", reached, cleared), 2u);
        return cleared;
    }
};

}  // namespace

TEST_F(CombatScenario, AHeadPulledToTheWallKillsTheEnemyAndClearsTheStage) {
    const GameRun run = Play("HeadToWall.script");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t reached = run.Find("PlayerReachedStage", 0, 0);
    ASSERT_NE(reached, npos);
    EXPECT_EQ(run.Find("PlungerShoot"), run.Find("PlungerShoot", reached));  // no shot before the stage
    const size_t cleared = ExpectStageWonByAPair(run, reached, 0);
    // The player rides on to the next stage.
    EXPECT_NE(run.Find("PlayerStartMoveToAnotherStage", cleared), npos);
}

TEST_F(CombatScenario, ABarrelPulledIntoAnEnemyKillsIt) {
    const GameRun run = Play("BarrelIntoEnemy.script");
    const size_t reached = run.Find("PlayerReachedStage", 0, 1);
    ASSERT_NE(reached, npos) << run.errors;
    ExpectStageWonByAPair(run, reached, 1);
    // The script then aims at the barrel again and finds none: it exploded.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("no active scene object named 'Barrel'"), npos) << run.errors;
}

TEST_F(CombatScenario, AnEnemyThatReachesThePlayerMakesThePlayerWaitForARevive) {
    const GameRun run = Play("EnemyReachesPlayer.script");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t reached = run.Find("PlayerReachedStage", 0, 0);
    const size_t waits = run.Find("PlayerWaitsForRevive", reached);
    ASSERT_NE(waits, npos);
    EXPECT_EQ(run.Count("PlungerShoot"), 0u);
    EXPECT_EQ(run.Count("EnemyKilled"), 0u);
    EXPECT_EQ(run.Count("PlayerWaitsForRevive"), 1u);
}

TEST_F(CombatScenario, TheBotPlaysLevelsThroughTapsAndReportsEachOne) {
    const GameRun run = Launch("--autoplay --levels 3 --seed 3").EventsOnly();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::istringstream lines(run.output);
    std::vector<nlohmann::json> levels;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') levels.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(levels.size(), 3u) << run.output;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i]["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(levels[i]["result"], "won") << levels[i].dump();
        EXPECT_GE(levels[i]["shots"].get<int>(), 2);
        EXPECT_GT(levels[i]["seconds"].get<double>(), 0.0);
    }
    // Every shot came from a tap that reached the gun.
    size_t shots = 0;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (run.trace[i].name != "PlungerShoot") continue;
        ++shots;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(run.trace[i - 1].name, "PointerClick");
    }
    int reported = 0;
    for (const auto& l : levels) reported += l["shots"].get<int>();
    EXPECT_EQ(shots, static_cast<size_t>(reported));
    EXPECT_EQ(run.Count("GameSucceed"), 3u);
}
