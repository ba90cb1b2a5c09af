// The game's screens played by the real binary, headless, as a player moves through them:
// the splash at start, the start screen's play button, a won level and the success
// screen's next button (with the interstitial and its cool-down), a caught player on the
// failure screen with revive by a rewarded advertisement and replay, the tutorial of
// level 1, haptics and the settings panel, and the analytics lines of every level.
// Presses go through `tap-ui` on the screens' named objects, so they meet the same
// covers, grow-in animations and hit tests a finger meets. Every test has its own data
// directory; runs are seeded and step at a fixed 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "scenarios/ScenarioHarness.h"

namespace {

using namespace Scenario;

class GameScreensScenario : public ::testing::Test, protected GameRunner {};

const std::string kLevel1 = "levels/Level1.json";
const std::string kLevel2 = "levels/Level2.json";

/// Keys of "level_start", in their order.
const std::vector<std::string>& LevelStartKeys() {
    static const std::vector<std::string> keys{"level_number", "level_name",   "level_count", "level_diff",
                                               "level_loop",   "level_random", "level_type"};
    return keys;
}

/// Keys of "level_finish", in their order.
const std::vector<std::string>& LevelFinishKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = LevelStartKeys();
        for (const char* extra : {"result", "time", "progress", "continue"}) k.push_back(extra);
        return k;
    }();
    return keys;
}

const std::vector<std::string> kAdReportKeys{"ad_type", "placement", "result", "connection"};

std::string Next() { return "tap-ui NextButton\nuntil PostPostReset timeout 5\n"; }
std::string Replay() { return "tap-ui ReplayButton\nuntil PostPostReset timeout 5\n"; }

/// Every "video_ads_available" report has its keys in order, the placement of its type
/// and the given connection value.
void ExpectAdReportsWellFormed(const GameRun& run, bool connection) {
    size_t reports = 0;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (run.trace[i].name != "analytics:video_ads_available") continue;
        ++reports;
        const Json& p = run.Parameters(i);
        EXPECT_EQ(KeysOf(p), kAdReportKeys) << p.dump();
        const std::string type = p.value("ad_type", "");
        EXPECT_TRUE(type == "interstitial" || type == "rewarded") << p.dump();
        EXPECT_EQ(p.value("placement", ""), type == "interstitial" ? "ad_on_next" : "revive") << p.dump();
        EXPECT_EQ(p.at("connection"), connection) << p.dump();
    }
    EXPECT_GT(reports, 0u);
}

/// The results of the rewarded reports from `from` on, in order.
std::vector<Json> RewardedResults(const GameRun& run, size_t from) {
    std::vector<Json> out;
    for (size_t i = from; i < run.trace.size(); ++i) {
        if (run.trace[i].name != "analytics:video_ads_available") continue;
        if (run.Parameters(i).value("ad_type", "") == "rewarded") out.push_back(run.Parameters(i).at("result"));
    }
    return out;
}

/// `time` of a level report is the accumulated play time truncated to whole seconds; the
/// trace brackets that play time to within a frame.
void ExpectPlayTime(const Json& reported, double played) {
    const int low = static_cast<int>(std::floor(played - 2 * kFrameSeconds));
    const int high = static_cast<int>(std::floor(played + 2 * kFrameSeconds));
    ASSERT_TRUE(reported.is_number_integer()) << reported.dump();
    EXPECT_GE(reported.get<int>(), low) << "played " << played << " s";
    EXPECT_LE(reported.get<int>(), high) << "played " << played << " s";
}

/// Progress of a player caught at a stage: where the stage's trigger lies on the track.
void ExpectProgressNearStage(const Json& reported, double stagePercent) {
    ASSERT_TRUE(reported.is_number_integer()) << reported.dump();
    EXPECT_NEAR(reported.get<int>(), std::floor(stagePercent * 100.0), 1.0);
}

// ---------------------------------------------------------------------------------------
// The whole loop: splash, play, win, next

TEST_F(GameScreensScenario, SplashPlayWinAndNextLeadLevelByLevelWithNoInterstitialInTheCoolDown) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel1) + WaitForButtons() + Next() +
                         WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel2) + WaitForButtons() + Next() +
                         "wait 30\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    // Scene load: the splash covers and asks for the first reset in that same frame; the
    // cascade builds level 1 without advancing anything.
    ASSERT_GE(run.trace.size(), 6u);
    EXPECT_EQ(run.trace[0].name, "SceneLoaded");
    EXPECT_EQ(run.trace[1].name, "RequestForceReset");
    EXPECT_EQ(run.trace[2].name, "PreReset");
    EXPECT_EQ(run.trace[1].frame, run.trace[0].frame);
    const size_t firstPlay = run.Find("PlayButtonPressed");
    ASSERT_NE(firstPlay, npos);
    EXPECT_EQ(run.Count("RequestLevelIncrease", 0, firstPlay), 0u);

    // Each press of play starts its level at once.
    const auto plays = run.All("PlayButtonPressed");
    ASSERT_EQ(plays.size(), 2u);
    for (size_t p : plays) EXPECT_EQ(run.trace.at(p + 1).name, "GameStarted");
    EXPECT_EQ(run.Count("GameStarted"), 2u);

    // Each next: the offer and the request, the splash in the same frame, then the reset
    // once the cover has faded in, advancing the level before the old one is dropped.
    const auto succeeded = run.All("GamePostSucceed");
    ASSERT_EQ(succeeded.size(), 2u);
    for (size_t k = 0; k < succeeded.size(); ++k) {
        SCOPED_TRACE("won level " + std::to_string(k + 1));
        const size_t offer = run.Find("ResetAvailable", succeeded[k]);
        ASSERT_NE(offer, npos);
        ASSERT_LT(offer + 2, run.trace.size());
        EXPECT_EQ(run.trace[offer + 1].name, "RequestReset");
        EXPECT_EQ(run.trace[offer + 2].name, "RequestSplash");
        EXPECT_EQ(run.trace[offer + 2].frame, run.trace[offer].frame);
        const size_t reset = run.Find("RequestForceReset", offer);
        ASSERT_NE(reset, npos);
        EXPECT_GT(run.trace[reset].frame, run.trace[offer].frame);  // behind the faded-in cover
        ASSERT_LT(reset + 2, run.trace.size());
        EXPECT_EQ(run.trace[reset + 1].name, "RequestLevelIncrease");
        EXPECT_EQ(run.trace[reset + 2].name, "PreReset");
        // Both presses came inside the cool-down that starts with the game: no interstitial.
        EXPECT_LT(run.trace[offer].time, InterstitialCoolDown());
    }
    EXPECT_TRUE(run.AdReports("interstitial", "start").empty());
    EXPECT_EQ(run.LogCount("showing interstitial"), 0u);

    // The levels that were built, and the level each start reported.
    EXPECT_EQ(run.Builds(), (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 2}})) << run.log;
    const auto starts = run.All("analytics:level_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(run.Parameters(starts[0]).at("level_number"), 1);
    EXPECT_EQ(run.Parameters(starts[1]).at("level_number"), 2);
    EXPECT_EQ(run.Parameters(starts[1]).at("level_name"), "level_2");
    EXPECT_EQ(Saved("level"), 2);
}

TEST_F(GameScreensScenario, PastTheCoolDownNextShowsOneInterstitialAndStartsTheCoolDownAgain) {
    const double coolDown = InterstitialCoolDown();
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel1) + "wait-seconds " +
                             std::to_string(coolDown + 1) + "\nads interstitial show\n" + Next() + WaitForStartScreen() +
                             PressPlay() + RideToTheFinish(kLevel2) + WaitForButtons() + Next() + "wait 30\nquit\n",
                         "--ads connection=online,close-delay=1");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectAdReportsWellFormed(run, true);

    // The first next: the show is reported first, then the reset request goes ahead.
    const auto shows = run.AdReports("interstitial", "start");
    ASSERT_EQ(shows.size(), 1u);
    const size_t firstOffer = run.Find("ResetAvailable");
    ASSERT_NE(firstOffer, npos);
    EXPECT_EQ(shows[0] + 1, firstOffer);
    EXPECT_GE(run.trace[shows[0]].time, coolDown);
    EXPECT_EQ(run.Parameters(shows[0]),
              Json({{"ad_type", "interstitial"}, {"placement", "ad_on_next"}, {"result", "start"}, {"connection", true}}));
    EXPECT_EQ(run.LogCount("showing interstitial"), 1u);

    // Closed, it is loaded again for the next time.
    const size_t secondWin = run.All("GamePostSucceed").at(1);
    EXPECT_FALSE(run.AdReports("interstitial", true, shows[0], secondWin).empty());

    // The second next comes within the new cool-down: neither shown nor reported, and the
    // reset is not held up.
    const size_t secondOffer = run.Find("ResetAvailable", secondWin);
    ASSERT_NE(secondOffer, npos);
    ASSERT_LT(run.Seconds(shows[0], secondOffer), coolDown);
    EXPECT_NE(run.Find("RequestSplash", secondOffer), npos);
    EXPECT_EQ(run.Count("RequestLevelIncrease"), 2u);
    ASSERT_FALSE(run.Builds().empty());
    EXPECT_EQ(run.Builds().back(), std::make_pair(3, 2));
}

TEST_F(GameScreensScenario, AnEarnedRevivePutsTheNextInterstitialAFullCoolDownAway) {
    const double coolDown = InterstitialCoolDown();
    std::string rest;
    for (size_t i = 1; i < StagePercents(kLevel1).size(); ++i)
        rest += "until PlayerReachedStage timeout 30\nwait 1\nraise PreReviveAccepted\n";
    // Idle long enough on the start screen that the next press comes after the first
    // cool-down but soon after the reward.
    const GameRun run = Play("wait-seconds " + std::to_string(coolDown - 20) + "\n" + PressPlay() + GetCaught() +
                             "ads rewarded watch\ntap-ui ReviveButton\nuntil PostReviveAccepted timeout 10\n" + rest +
                             "until GamePostSucceed timeout 30\n" + WaitForButtons() + "ads interstitial show\n" + Next() +
                             "wait 30\nquit\n",
                         "--ads connection=online");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto watched = run.AdReports("rewarded", "watched");
    ASSERT_EQ(watched.size(), 1u);
    const size_t offer = run.Find("ResetAvailable");
    ASSERT_NE(offer, npos);
    ASSERT_GT(run.trace[offer].time, coolDown) << "the press must come after the first cool-down";
    ASSERT_LT(run.Seconds(watched[0], offer), coolDown) << "the press must come within a cool-down of the reward";

    EXPECT_TRUE(run.AdReports("interstitial", "start").empty());
    EXPECT_EQ(run.LogCount("showing interstitial"), 0u);
    EXPECT_NE(run.Find("RequestSplash", offer), npos);
    EXPECT_EQ(run.Count("RequestLevelIncrease"), 1u);
}

TEST_F(GameScreensScenario, InterstitialLoadFailuresRetryAfterDoublingWaitsCappedAtAMinute) {
    // Once the first interstitial has loaded, every load fails; then one fills; then they
    // fail again.
    const double latency = 1.0;
    const GameRun run = Play("wait-seconds 2\nads interstitial no-fill\nwait-seconds 205\n"
                                                    "ads interstitial show\nwait-seconds 70\n"
                                                    "ads interstitial no-fill\nwait-seconds 5\nquit\n",
                             "--ads connection=online,latency=1");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectAdReportsWellFormed(run, true);
    const auto loaded = run.AdReports("interstitial", true);
    const auto failed = run.AdReports("interstitial", false);
    ASSERT_EQ(loaded.size(), 2u) << "at start-up, and once the fill came back";
    ASSERT_GE(failed.size(), 9u);

    // Failure n waits 2^min(6, n) seconds before the next load, which takes the latency.
    std::vector<size_t> burst;
    for (size_t f : failed)
        if (f < loaded[1]) burst.push_back(f);
    ASSERT_EQ(burst.size(), 8u);
    for (size_t n = 1; n < burst.size(); ++n) {
        SCOPED_TRACE("failure " + std::to_string(n));
        EXPECT_NEAR(run.Seconds(burst[n - 1], burst[n]), std::pow(2.0, std::min<double>(6, n)) + latency, 0.05);
    }
    // The success set the count back: the next failure waits 2 s again.
    const size_t withdrawn = failed[burst.size()];
    ASSERT_GT(withdrawn, loaded[1]);
    ASSERT_LT(burst.size() + 1, failed.size());
    EXPECT_NEAR(run.Seconds(withdrawn, failed[burst.size() + 1]), 2.0 + latency, 0.05);
}

TEST_F(GameScreensScenario, TheSdkKeyIsNeverLoggedNorTraced) {
    const std::string key = ReadJson(Assets() / "settings/MonetizationSettings.json").at("sdkKey").get<std::string>();
    ASSERT_GE(key.size(), 16u);
    const GameRun run = Play(WaitForStartScreen() + "wait-seconds 2\nquit\n", "--verbose");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.log.find("Ads"), npos);  // the advertising layer did talk
    EXPECT_EQ(run.log.find(key), npos);
    EXPECT_EQ(run.errors.find(key), npos);
    for (const Event& e : run.trace) EXPECT_EQ(e.args.dump().find(key), npos) << e.name;
    for (const Json& line : run.analyticsFile) EXPECT_EQ(line.dump().find(key), npos);
}

// ---------------------------------------------------------------------------------------
// Caught: revive and replay

TEST_F(GameScreensScenario, ACaughtPlayerRevivedByAWatchedAdvertisementRidesOn) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() +
                             "ads rewarded watch\ntap-ui ReviveButton\nuntil PostReviveAccepted timeout 10\n"
                             "until PlayerReachedStage timeout 30\nwait 90\nquit\n",
                         "--ads connection=online");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectAdReportsWellFormed(run, true);
    const size_t caught = run.Find("PlayerWaitsForRevive");
    ASSERT_NE(caught, npos);
    EXPECT_EQ(run.Count("PlayerWaitsForRevive"), 1u);

    // Shown, watched to the reward, closed, loaded again.
    EXPECT_EQ(RewardedResults(run, caught), (std::vector<Json>{"start", "watched", "skipped", true}));
    const size_t start = run.AdReports("rewarded", "start").at(0);
    const size_t pre = run.Find("PreReviveAccepted");
    const size_t post = run.Find("PostReviveAccepted");
    const size_t watched = run.AdReports("rewarded", "watched").at(0);
    const size_t skipped = run.AdReports("rewarded", "skipped").at(0);
    ASSERT_NE(pre, npos);
    ASSERT_NE(post, npos);
    EXPECT_LT(start, pre);
    EXPECT_LT(pre, post);
    EXPECT_LT(post, watched);
    EXPECT_LT(watched, skipped);
    EXPECT_EQ(run.Count("PreReviveAccepted"), 1u);
    EXPECT_EQ(run.Count("PostReviveAccepted"), 1u);
    EXPECT_EQ(run.Count("ReviveDeclined"), 0u);
    EXPECT_EQ(run.Count("GameLosed"), 0u);

    // The ride goes on in the same level, and a revive reports no level of its own.
    const size_t nextStage = run.Find("PlayerReachedStage", post);
    ASSERT_NE(nextStage, npos);
    EXPECT_EQ(run.trace[nextStage].args, Json::array({1}));
    EXPECT_EQ(run.Count("analytics:level_start"), 1u);
    EXPECT_EQ(run.Count("analytics:level_finish"), 0u);
}

TEST_F(GameScreensScenario, AnAdvertisementClosedBeforeItsRewardDeclinesAndTheFailureScreenStays) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() +
                             "ads rewarded skip\ntap-ui ReviveButton\nuntil ReviveDeclined timeout 10\n"
                             "wait-seconds 2\nads rewarded watch\ntap-ui ReviveButton\nuntil PostReviveAccepted timeout 10\n"
                             "until PlayerReachedStage timeout 30\nquit\n",
                         "--ads connection=offline");
    // The second revive press found its button: the failure screen stayed.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectAdReportsWellFormed(run, false);
    const size_t caught = run.Find("PlayerWaitsForRevive");
    ASSERT_NE(caught, npos);
    EXPECT_EQ(RewardedResults(run, caught),
              (std::vector<Json>{"start", "skipped", true, "start", "watched", "skipped", true}));

    const size_t declined = run.Find("ReviveDeclined");
    ASSERT_NE(declined, npos);
    EXPECT_EQ(run.Count("ReviveDeclined"), 1u);
    EXPECT_EQ(run.Count("PreReviveAccepted", 0, declined), 0u);
    EXPECT_LT(declined, run.AdReports("rewarded", "skipped").at(0));
    // A declined revive alone does not lose the level; the next one is accepted once.
    EXPECT_EQ(run.Count("GameLosed"), 0u);
    EXPECT_EQ(run.Count("PreReviveAccepted"), 1u);
    EXPECT_EQ(run.Count("PostReviveAccepted"), 1u);
    EXPECT_NE(run.Find("PlayerReachedStage", run.Find("PostReviveAccepted")), npos);
}

struct NoAdCase {
    const char* name;
    const char* arguments;
    const char* setUp;
};
void PrintTo(const NoAdCase& c, std::ostream* out) { *out << c.name; }

class RevivePressedWithNoAdvertisement : public ::testing::TestWithParam<NoAdCase>, protected GameRunner {};

TEST_P(RevivePressedWithNoAdvertisement, DoesNothingAndLeavesReplayWorking) {
    const NoAdCase& c = GetParam();
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() + c.setUp +
                             "tap-ui ReviveButton\nwait 30\ntap-ui ReviveButton\nwait 30\n" + Replay() + "wait 5\nquit\n",
                         c.arguments);
    // Both revive presses and the replay found their buttons.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t caught = run.Find("PlayerWaitsForRevive");
    const size_t offer = run.Find("ResetAvailable", caught);
    ASSERT_NE(caught, npos);
    ASSERT_NE(offer, npos);
    for (const char* e : {"PreReviveAccepted", "PostReviveAccepted", "ReviveDeclined"})
        EXPECT_EQ(run.Count(e, caught, offer), 0u) << e;
    // Nothing reported but failed loads of a rewarded ad.
    for (size_t i = caught; i < offer; ++i) {
        if (run.trace[i].name.rfind("analytics:", 0) != 0) continue;
        EXPECT_EQ(run.trace[i].name, "analytics:video_ads_available");
        EXPECT_EQ(run.Parameters(i).value("ad_type", ""), "rewarded") << run.Parameters(i).dump();
        EXPECT_EQ(run.Parameters(i).at("result"), false) << run.Parameters(i).dump();
    }
    EXPECT_EQ(run.Count("RequestSplash", offer), 1u);
    EXPECT_EQ(run.Builds(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}})) << run.log;
}

INSTANTIATE_TEST_SUITE_P(GameScreensScenario, RevivePressedWithNoAdvertisement,
                         ::testing::Values(NoAdCase{"NoFill", "--ads connection=online", "ads rewarded no-fill\n"},
                                           NoAdCase{"SdkNeverInitialises", "--ads init=never", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScreensScenario, AnAdvertisementThatFailsToDisplayGivesNoResultAndTheNextOneRevivesOnce) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() +
                             "ads rewarded fail-display\ntap-ui ReviveButton\nwait-seconds 2\n"
                             "ads rewarded watch\ntap-ui ReviveButton\nuntil PostReviveAccepted timeout 10\nwait 5\nquit\n",
                         "--ads connection=online");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto starts = run.AdReports("rewarded", "start");
    ASSERT_EQ(starts.size(), 2u);
    for (const char* e : {"PreReviveAccepted", "PostReviveAccepted", "ReviveDeclined"})
        EXPECT_EQ(run.Count(e, starts[0], starts[1]), 0u) << e;
    EXPECT_FALSE(run.AdReports("rewarded", true, starts[0], starts[1]).empty());  // loaded again at once
    EXPECT_EQ(run.Count("PreReviveAccepted"), 1u);
    EXPECT_EQ(run.Count("PostReviveAccepted"), 1u);
    EXPECT_EQ(run.Count("ReviveDeclined"), 0u);
    EXPECT_EQ(run.AdReports("rewarded", "watched").size(), 1u);
}

TEST_F(GameScreensScenario, ReplayLosesTheLevelReportsItAndRebuildsTheSameLevel) {
    const GameRun run =
        Play(WaitForStartScreen() + PressPlay() + GetCaught() + Replay() + WaitForStartScreen() + PressPlay() + "wait 5\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t caught = run.Find("PlayerWaitsForRevive");
    const size_t offer = run.Find("ResetAvailable", caught);
    ASSERT_NE(offer, npos);
    ASSERT_LT(offer + 5, run.trace.size());
    std::vector<std::string> names;
    for (size_t i = offer; i <= offer + 5; ++i) names.push_back(run.trace[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"ResetAvailable", "GameLosed", "analytics:level_finish", "GamePostLosed",
                                               "RequestReset", "RequestSplash"}));
    EXPECT_EQ(run.Count("GameLosed"), 1u);
    EXPECT_EQ(run.Count("RequestLevelIncrease"), 0u);

    const Json& finish = run.Parameters(offer + 2);
    EXPECT_EQ(KeysOf(finish), LevelFinishKeys());
    EXPECT_EQ(finish.at("result"), "lose");
    EXPECT_EQ(finish.at("level_number"), 1);
    EXPECT_EQ(finish.at("level_count"), 1);
    EXPECT_EQ(finish.at("continue"), 0);
    ExpectProgressNearStage(finish.at("progress"), StagePercents(kLevel1).at(0));
    ExpectPlayTime(finish.at("time"), run.Seconds(run.Find("GameStarted"), offer + 1));
    EXPECT_EQ(run.LogCount("Haptic pattern: failure"), 1u);

    // The same level again, and its new start counted.
    EXPECT_EQ(run.Builds(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}})) << run.log;
    const auto starts = run.All("analytics:level_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(run.Parameters(starts[1]).at("level_number"), 1);
    EXPECT_EQ(run.Parameters(starts[1]).at("level_count"), 2);
    EXPECT_EQ(Saved("level", 0), 0);
}

// ---------------------------------------------------------------------------------------
// Analytics

TEST_F(GameScreensScenario, AnalyticsLinesCarryTheLevelParametersInOrderAndSurviveARestart) {
    const GameRun first = Play(WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel1) + WaitForButtons() + Next() +
                           WaitForStartScreen() + PressPlay() + GetCaught() + Replay() + "wait 5\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;

    // The file holds what the trace shows, line by line: name, parameters, time.
    std::vector<size_t> traced;
    for (size_t i = 0; i < first.trace.size(); ++i)
        if (first.trace[i].name.rfind("analytics:", 0) == 0) traced.push_back(i);
    ASSERT_EQ(first.analyticsFile.size(), traced.size());
    for (size_t k = 0; k < traced.size(); ++k) {
        const Json& line = first.analyticsFile[k];
        EXPECT_EQ(KeysOf(line), (std::vector<std::string>{"name", "parameters", "time"})) << line.dump();
        EXPECT_EQ("analytics:" + line.at("name").get<std::string>(), first.trace[traced[k]].name);
        EXPECT_EQ(line.at("parameters"), first.Parameters(traced[k]));
        EXPECT_TRUE(line.at("time").is_string()) << line.dump();
    }

    // Level reports: a won level 1, then level 2 lost from the failure screen.
    std::vector<Json> levels;
    for (const Json& line : first.analyticsFile)
        if (line.at("name") != "video_ads_available") levels.push_back(line);
    ASSERT_EQ(levels.size(), 4u);
    const std::vector<std::string> names{"level_start", "level_finish", "level_start", "level_finish"};
    for (size_t k = 0; k < levels.size(); ++k) {
        SCOPED_TRACE(levels[k].dump());
        EXPECT_EQ(levels[k].at("name"), names[k]);
        const Json& p = levels[k].at("parameters");
        EXPECT_EQ(KeysOf(p), k % 2 == 0 ? LevelStartKeys() : LevelFinishKeys());
        const int level = static_cast<int>(k / 2) + 1;
        EXPECT_EQ(p.at("level_number"), level);
        EXPECT_EQ(p.at("level_name"), "level_" + std::to_string(level));
        EXPECT_EQ(p.at("level_count"), level);  // one start per level so far
        EXPECT_EQ(p.at("level_diff"), "normal");
        EXPECT_EQ(p.at("level_loop"), 1);
        EXPECT_EQ(p.at("level_random"), 0);
        EXPECT_EQ(p.at("level_type"), "normal");
    }
    const Json& won = levels[1].at("parameters");
    const Json& lost = levels[3].at("parameters");
    EXPECT_EQ(won.at("result"), "win");
    EXPECT_EQ(won.at("progress"), 100);
    EXPECT_EQ(won.at("continue"), 0);
    EXPECT_EQ(lost.at("result"), "lose");
    EXPECT_EQ(lost.at("continue"), 0);
    ExpectProgressNearStage(lost.at("progress"), StagePercents(kLevel2).at(0));

    // Play time adds up over the run's levels.
    const auto started = first.All("GameStarted");
    ASSERT_EQ(started.size(), 2u);
    const double level1 = first.Seconds(started[0], first.Find("GameSucceed"));
    const double level2 = first.Seconds(started[1], first.Find("GameLosed"));
    ExpectPlayTime(won.at("time"), level1);
    ExpectPlayTime(lost.at("time"), level1 + level2);

    // A restart appends to the file and goes on counting starts.
    const std::string before = ReadText(dataDir() / "analytics.ndjson");
    const GameRun second = Play(WaitForStartScreen() + PressPlay() + "wait 5\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    const std::string after = ReadText(dataDir() / "analytics.ndjson");
    EXPECT_EQ(after.substr(0, before.size()), before);
    const auto restart = second.All("analytics:level_start");
    ASSERT_EQ(restart.size(), 1u);
    EXPECT_EQ(second.Parameters(restart[0]).at("level_count"), 3);
    EXPECT_EQ(second.Parameters(restart[0]).at("level_number"), 2);
    EXPECT_EQ(Saved("brenmoorLevelStartCount"), 3);
}

struct LoopCase {
    int wonLevels;
    int number;
    int loop;
};
void PrintTo(const LoopCase& c, std::ostream* out) { *out << "level " << c.wonLevels + 1; }

class LevelNumbersInLoops : public ::testing::TestWithParam<LoopCase>, protected GameRunner {};

TEST_P(LevelNumbersInLoops, AreReportedAsLoopsOfTen) {
    const LoopCase& c = GetParam();
    Save("level", c.wonLevels);
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + "wait 2\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto starts = run.All("analytics:level_start");
    ASSERT_EQ(starts.size(), 1u);
    const Json& p = run.Parameters(starts[0]);
    EXPECT_EQ(KeysOf(p), LevelStartKeys());
    EXPECT_EQ(p.at("level_number"), c.number);
    EXPECT_EQ(p.at("level_name"), "level_" + std::to_string(c.number));
    EXPECT_EQ(p.at("level_loop"), c.loop);
    EXPECT_EQ(p.at("level_count"), 1);
}

INSTANTIATE_TEST_SUITE_P(GameScreensScenario, LevelNumbersInLoops,
                         ::testing::Values(LoopCase{9, 10, 1}, LoopCase{10, 1, 2}, LoopCase{24, 5, 3}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.wonLevels + 1); });

// ---------------------------------------------------------------------------------------
// Haptics and the settings panel

constexpr int kNoValue = -12345;

struct HapticCase {
    const char* name;
    int vibro;  // stored switch before the run, kNoValue for a new player
    const char* script;
    size_t impacts;
};
void PrintTo(const HapticCase& c, std::ostream* out) { *out << c.name; }

class HapticRateLimiter : public ::testing::TestWithParam<HapticCase>, protected GameRunner {};

TEST_P(HapticRateLimiter, LetsOneImpactThroughPerDelay) {
    const HapticCase& c = GetParam();
    if (c.vibro != kNoValue) Save("vibro", c.vibro);
    const GameRun run = Play(WaitForStartScreen() + c.script + "wait 30\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.LogCount("Haptic pattern: medium impact"), c.impacts) << run.log;
    EXPECT_EQ(run.LogCount("with rumble"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    GameScreensScenario, HapticRateLimiter,
    ::testing::Values(
        HapticCase{"ABurstInOneFrame", kNoValue,
                   "raise RequestContiniousRigidVibration\nraise RequestContiniousRigidVibration\n"
                   "raise RequestContiniousRigidVibration\n",
                   1},
        HapticCase{"ABurstWithinTheDelay", kNoValue,
                   "raise RequestContiniousRigidVibration\nwait 4\nraise RequestContiniousRigidVibration\nwait 4\n"
                   "raise RequestContiniousRigidVibration\n",
                   1},
        HapticCase{"ARequestAfterTheDelay", kNoValue,
                   "raise RequestContiniousRigidVibration\nwait 10\nraise RequestContiniousRigidVibration\n", 2},
        HapticCase{"RigidRequestsAreNotLimited", kNoValue,
                   "raise RequestRigidVibration\nraise RequestRigidVibration\nraise RequestRigidVibration\n", 3},
        HapticCase{"ARigidRequestLeavesTheLimiterAlone", kNoValue,
                   "raise RequestContiniousRigidVibration\nraise RequestRigidVibration\n"
                   "raise RequestContiniousRigidVibration\n",
                   2},
        HapticCase{"PlayAndAShotShareTheLimiter", kNoValue, "raise PlayButtonPressed\nraise PlungerShoot\n", 1},
        HapticCase{"SwitchedOff", 0, "raise RequestRigidVibration\nraise RequestContiniousRigidVibration\n", 0},
        HapticCase{"AStoredTwoReadsAsOff", 2, "raise RequestRigidVibration\nraise RequestContiniousRigidVibration\n",
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScreensScenario, KillsAndAWinPlayTheirOwnPatternsOutsideTheLimiter) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel1) + "wait 5\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The last stage loses two enemies in one frame: each kill is felt.
    EXPECT_GE(run.Count("EnemyKilled"), 4u);
    EXPECT_EQ(run.LogCount("Haptic pattern: warning"), run.Count("EnemyKilled"));
    EXPECT_EQ(run.LogCount("Haptic pattern: success"), 1u);
    EXPECT_EQ(run.LogCount("Haptic pattern: failure"), 0u);
}

struct SettingsCase {
    const char* name;
    int vibroBefore;
    const char* script;
    size_t impacts;
    int vibroAfter;
};
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class SettingsPanelTaps : public ::testing::TestWithParam<SettingsCase>, protected GameRunner {};

TEST_P(SettingsPanelTaps, FlipTheSwitchAndTapBack) {
    const SettingsCase& c = GetParam();
    if (c.vibroBefore != kNoValue) Save("vibro", c.vibroBefore);
    const GameRun run = Play(WaitForStartScreen() + c.script + "wait 30\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.LogCount("Haptic pattern: medium impact"), c.impacts) << run.log;
    EXPECT_EQ(Saved("vibro"), c.vibroAfter);
}

INSTANTIATE_TEST_SUITE_P(
    GameScreensScenario, SettingsPanelTaps,
    ::testing::Values(
        SettingsCase{"UnfoldingTapsTwice", kNoValue, "tap-ui SettingsButton\n", 2, kNoValue},
        SettingsCase{"SwitchingOffIsSilent", kNoValue, "tap-ui SettingsButton\nwait 30\ntap-ui HapticButton\n", 2, 0},
        SettingsCase{"SwitchingBackOnTapsOnce", kNoValue,
                     "tap-ui SettingsButton\nwait 30\ntap-ui HapticButton\nwait 5\ntap-ui HapticButton\n", 3, 1},
        SettingsCase{"FoldingTapsOnce", kNoValue,
                     "tap-ui SettingsButton\nwait 30\ntap-ui HapticButton\nwait 5\ntap-ui HapticButton\nwait 5\n"
                     "tap-ui SettingsButton\n",
                     4, 1},
        SettingsCase{"FromAStoredTwoTheSwitchGoesOn", 2, "tap-ui SettingsButton\nwait 30\ntap-ui HapticButton\n", 1, 1},
        SettingsCase{"AFoldedSwitchTakesNoTaps", kNoValue, "tap-ui HapticButton\n", 0, kNoValue},
        SettingsCase{"UnfoldAndFoldAtOnce", kNoValue, "tap-ui SettingsButton\nwait 2\ntap-ui SettingsButton\n", 3,
                     kNoValue}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScreensScenario, TheSettingsPanelLeavesWithPlayAndComesBackFolded) {
    // Left open, then play: the panel is gone during the level.
    const GameRun during = Play(WaitForStartScreen() + "tap-ui SettingsButton\nwait 30\n" + PressPlay() +
                            "wait-seconds 1\ntap-ui SettingsButton\nquit\n");
    EXPECT_EQ(during.exitCode, 2);
    EXPECT_NE(during.errors.find("no active UI object named 'SettingsButton'"), std::string::npos) << during.errors;

    // Left open, a level lost and replayed: back folded, so its switch takes no tap.
    const GameRun after = Play(WaitForStartScreen() + "tap-ui SettingsButton\nwait 30\n" + PressPlay() + GetCaught() +
                           Replay() + WaitForStartScreen() + "tap-ui HapticButton\nwait 30\nquit\n");
    ASSERT_EQ(after.exitCode, 0) << after.errors;
    EXPECT_EQ(Saved("vibro"), kNoValue);
}

// ---------------------------------------------------------------------------------------
// Tutorial of level 1

/// At the current stage: the two shots the tutorial asks for, each at its marker.
std::string ShootAtTheMarkerTwice() { return "tap-ui ShootUI\nwait 6\ntap-ui ShootUI\n"; }

/// Arrives at the next stage and lets the marker settle on its target.
std::string ArriveAtStage() { return "until PlayerReachedStage timeout 30\nwait 20\n"; }

/// Leaves the current stage: its enemies die as on a revive, whatever the shots hit.
std::string ClearStage() { return "wait 1\nraise PreReviveAccepted\n"; }

TEST_F(GameScreensScenario, FollowingTheTutorialMarkerTakesEveryShotOfLevelOne) {
    std::string script = WaitForStartScreen() + PressPlay();
    const size_t stages = StagePercents(kLevel1).size();
    for (size_t i = 0; i < stages; ++i) script += ArriveAtStage() + ShootAtTheMarkerTwice() + ClearStage();
    const GameRun run = Play(script + "until GamePostSucceed timeout 30\nquit\n");
    // Each of the shots found the marker on screen.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.LogCount("[error]"), 0u) << run.log;  // every step found its enemy or shoot point

    const auto reached = run.All("PlayerReachedStage");
    ASSERT_EQ(reached.size(), stages);
    for (size_t i = 0; i < stages; ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        const size_t end = i + 1 < stages ? reached[i + 1] : run.trace.size();
        EXPECT_EQ(run.Count("PlungerShoot", reached[i], end), 2u);
        std::vector<Json> clicks;
        for (size_t k = reached[i]; k < end; ++k)
            if (run.trace[k].name == "PointerClick") clicks.push_back(run.trace[k].args.at(0));
        ASSERT_EQ(clicks.size(), 2u);
        // The second shot went to the second target, not the first one again.
        const double dx = clicks[1][0].get<double>() - clicks[0][0].get<double>();
        const double dy = clicks[1][1].get<double>() - clicks[0][1].get<double>();
        EXPECT_GT(std::hypot(dx, dy), 40.0);
    }
}

struct MarkerCase {
    const char* name;
    const char* stagesBefore;  // what the earlier stages got: "2" shots each, or "1" shot then left
    int stage;
    int shotsHere;
    const char* target;  // the scene object the marker should sit over
};
void PrintTo(const MarkerCase& c, std::ostream* out) { *out << c.name; }

class TutorialMarker : public ::testing::TestWithParam<MarkerCase>, protected GameRunner {};

TEST_P(TutorialMarker, SitsOverTheTargetOfTheStep) {
    const MarkerCase& c = GetParam();
    std::string script = WaitForStartScreen() + PressPlay();
    for (int i = 0; i < c.stage; ++i)
        script += ArriveAtStage() + (std::string(c.stagesBefore) == "2" ? ShootAtTheMarkerTwice() : "tap-ui ShootUI\n") +
                  ClearStage();
    script += ArriveAtStage();
    if (c.shotsHere == 1) script += "tap-ui ShootUI\nwait 6\n";
    // The same moment twice: one run taps the marker, the other the target itself.
    const GameRun marker = Play(script + "tap-ui ShootUI\nquit\n");
    const GameRun target = Play(script + "tap-world " + c.target + "\nquit\n");
    ASSERT_EQ(marker.exitCode, 0) << marker.errors;
    ASSERT_EQ(target.exitCode, 0) << target.errors;
    auto lastClick = [](const GameRun& run) {
        for (size_t i = run.trace.size(); i-- > 0;)
            if (run.trace[i].name == "PointerClick") return run.trace[i].args.at(0);
        return Json();
    };
    const Json a = lastClick(marker);
    const Json b = lastClick(target);
    ASSERT_TRUE(a.is_array() && b.is_array());
    EXPECT_NEAR(a[0].get<double>(), b[0].get<double>(), 3.0) << a.dump() << " vs " << b.dump();
    EXPECT_NEAR(a[1].get<double>(), b[1].get<double>(), 3.0) << a.dump() << " vs " << b.dump();
}

INSTANTIATE_TEST_SUITE_P(GameScreensScenario, TutorialMarker,
                         ::testing::Values(MarkerCase{"Stage0Head", "2", 0, 0, "Head"},
                                           MarkerCase{"Stage0WallShootPoint", "2", 0, 1, "ShootPoint"},
                                           MarkerCase{"Stage1Body", "2", 1, 0, "Body"},
                                           MarkerCase{"Stage1Barrel", "2", 1, 1, "Barrel"},
                                           MarkerCase{"Stage1BodyAfterStage0WasLeftHalfDone", "1", 1, 0, "Body"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverlayCase {
    std::string name;
    std::string script;  // from the first frame to the moment of the look
    std::string object;
    bool visible;
};
void PrintTo(const OverlayCase& c, std::ostream* out) { *out << c.name; }

/// Looking is a tap on the object: found when it is on screen, a script error otherwise.
void ExpectOnScreen(GameRunner& runner, const OverlayCase& c) {
    const GameRun run = runner.Play(c.script + "tap-ui " + c.object + "\nquit\n");
    if (c.visible) {
        EXPECT_EQ(run.exitCode, 0) << run.errors;
    } else {
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_NE(run.errors.find("no active UI object named '" + c.object + "'"), std::string::npos) << run.errors;
    }
}

class TutorialOverlay : public ::testing::TestWithParam<OverlayCase>, protected GameRunner {};

TEST_P(TutorialOverlay, ShowsHintAndMarkerOnlyWhileAStepWaits) {
    ExpectOnScreen(*this, GetParam());
}

std::vector<OverlayCase> OverlayCases() {
    const std::string started = WaitForStartScreen() + PressPlay();
    const std::string atStage0 = started + ArriveAtStage();
    const std::string twoShots = atStage0 + ShootAtTheMarkerTwice() + "wait 2\n";
    const std::string replayed = started + GetCaught() + Replay() + WaitForStartScreen() + PressPlay() + "wait 30\n";
    const std::string level2 = started + RideToTheFinish(kLevel1) + WaitForButtons() + Next() + WaitForStartScreen() +
                               PressPlay() + ArriveAtStage();
    struct Moment {
        std::string name;
        std::string script;
        std::vector<std::pair<std::string, bool>> looks;
    };
    const std::vector<Moment> moments{
        {"BeforeTheFirstStage", started + "wait 30\n", {{"Tutorial", true}, {"Hint", false}, {"ShootUI", false}}},
        {"FirstStep", atStage0, {{"Hint", true}, {"ShootUI", true}}},
        {"SecondStep", atStage0 + "tap-ui ShootUI\nwait 6\n", {{"Hint", true}, {"ShootUI", true}}},
        {"AfterTheSecondShot", twoShots, {{"Tutorial", true}, {"Hint", false}, {"ShootUI", false}}},
        {"AfterAThirdShot", twoShots + "tap 270 300\nwait 2\n", {{"Hint", false}, {"ShootUI", false}}},
        {"ReplayedLevelOne", replayed, {{"Tutorial", true}, {"Hint", false}, {"ShootUI", false}}},
        {"LevelTwo", level2, {{"Tutorial", false}, {"Hint", false}, {"ShootUI", false}}},
    };
    std::vector<OverlayCase> cases;
    for (const Moment& m : moments)
        for (const auto& [object, visible] : m.looks) cases.push_back({m.name + "_" + object, m.script, object, visible});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GameScreensScenario, TutorialOverlay, ::testing::ValuesIn(OverlayCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(GameScreensScenario, WithTheTutorialSwitchedOffLevelOneShowsNoOverlay) {
    const fs::path assets = CopyOfAssets();
    Json settings = ReadJson(assets / "settings/GameSettings.json");
    settings["hasTutorial"] = false;
    std::ofstream(assets / "settings/GameSettings.json") << settings.dump(2);
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + ArriveAtStage() + "tap-ui Tutorial\nquit\n", "", assets);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("no active UI object named 'Tutorial'"), std::string::npos) << run.errors;
}

// ---------------------------------------------------------------------------------------
// Which screen is up when

class ScreenOnDisplay : public ::testing::TestWithParam<OverlayCase>, protected GameRunner {};

TEST_P(ScreenOnDisplay, FollowsTheGameFlow) {
    ExpectOnScreen(*this, GetParam());
}

std::vector<OverlayCase> ScreenCases() {
    const std::string playing = WaitForStartScreen() + PressPlay() + "wait-seconds 1\n";
    const std::string won = WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel1) + WaitForButtons();
    const std::string caught = WaitForStartScreen() + PressPlay() + GetCaught();
    const std::string revived =
        caught + "ads rewarded watch\ntap-ui ReviveButton\nuntil PostReviveAccepted timeout 10\nwait-seconds 1\n";
    const std::string declined =
        caught + "ads rewarded skip\ntap-ui ReviveButton\nuntil ReviveDeclined timeout 10\nwait-seconds 1\n";
    const std::string next = won + Next() + WaitForStartScreen();
    return {
        {"PlayingHidesTheStartScreen", playing, "StartScreen", false},
        {"PlayingShowsTheGameScreen", playing, "GameScreen", true},
        {"PlayingShowsTheProgress", playing, "Progress", true},
        {"AWinHidesTheGameScreen", won, "GameScreen", false},
        {"AWinHidesTheProgress", won, "Progress", false},
        {"AWinShowsTheSuccessScreen", won, "SuccessScreen", true},
        {"CaughtShowsTheFailureScreen", caught, "LoseScreen", true},
        {"CaughtKeepsTheGameScreenUnderIt", caught, "GameScreen", true},
        {"ARevivedPlayerLeavesTheFailureScreen", revived, "LoseScreen", false},
        {"ADeclinedReviveKeepsTheFailureScreen", declined, "ReplayButton", true},
        {"NextHidesTheSuccessScreen", next, "SuccessScreen", false},
        {"NextShowsTheStartScreen", next, "PlayButton", true},
        {"TheSplashIsGoneAfterItsFade", next, "Splash", false},
        {"TheCoinCounterStays", next, "Coins", true},
    };
}

INSTANTIATE_TEST_SUITE_P(GameScreensScenario, ScreenOnDisplay, ::testing::ValuesIn(ScreenCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Bad input

// The cover is over the start screen from the first frame and takes presses until it has
// faded away.
TEST_F(GameScreensScenario, TapsWhileTheSplashCoversTheStartAreSwallowed) {
    const GameRun run = Play("wait 3\ntap-ui PlayButton\nwait 5\ntap 270 480\nwait 5\ntap-ui PlayButton\n" +
                         WaitForStartScreen() + PressPlay() + "wait 5\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t play = run.Find("PlayButtonPressed");
    ASSERT_NE(play, npos);
    EXPECT_EQ(run.Count("PlayButtonPressed"), 1u);
    EXPECT_EQ(run.Count("GameStarted"), 1u);
    EXPECT_GT(run.trace[play].frame, static_cast<int>(SplashFadeOut() / kFrameSeconds));
    EXPECT_EQ(run.Count("PointerClick", 0, play), 0u);
}

struct EarlyPressCase {
    const char* name;
    bool won;             // on the success screen (else the failure screen)
    const char* button;
    int framesAfterShow;  // when the early press comes
};
void PrintTo(const EarlyPressCase& c, std::ostream* out) { *out << c.name; }

class ButtonsGrowingIn : public ::testing::TestWithParam<EarlyPressCase>, protected GameRunner {};

TEST_P(ButtonsGrowingIn, IgnorePressesUntilTheyAreIn) {
    const EarlyPressCase& c = GetParam();
    const std::string shown = c.won ? RideToTheFinish(kLevel1) : "until PlayerWaitsForRevive timeout 30\n";
    const std::string press = std::string("tap-ui ") + c.button + "\n";
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + shown + "wait " + std::to_string(c.framesAfterShow) +
                             "\n" + press + WaitForButtons() + press + "wait 30\nquit\n",
                         "--ads connection=online");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t screen = run.Find(c.won ? "GamePostSucceed" : "PlayerWaitsForRevive");
    ASSERT_NE(screen, npos);
    // Only the late press acted, once the button had grown in (0.9 s).
    const auto acted = std::string(c.button) == "ReviveButton" ? run.AdReports("rewarded", "start", screen)
                                                               : run.All("ResetAvailable");
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_GE(run.trace[acted[0]].time - run.trace[screen].time, 0.9);
}

INSTANTIATE_TEST_SUITE_P(GameScreensScenario, ButtonsGrowingIn,
                         ::testing::Values(EarlyPressCase{"NextWhileHidden", true, "NextButton", 20},
                                           EarlyPressCase{"NextWhileGrowing", true, "NextButton", 45},
                                           EarlyPressCase{"ReviveWhileGrowing", false, "ReviveButton", 45},
                                           EarlyPressCase{"ReplayWhileGrowing", false, "ReplayButton", 45}),
                         [](const auto& info) { return std::string(info.param.name); });

// The presses after the first land on the splash's cover, which takes presses while it
// fades in over the success screen.
TEST_F(GameScreensScenario, NextPressedAgainAndAgainGivesOneResetAndOneLevel) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel1) + WaitForButtons() +
                         "tap-ui NextButton\ntap-ui NextButton\nwait 3\ntap-ui NextButton\n"
                         "until PostPostReset timeout 5\nwait-seconds 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.Count("ResetAvailable"), 1u);
    EXPECT_EQ(run.Count("RequestSplash"), 1u);
    EXPECT_EQ(run.Count("RequestForceReset"), 2u);  // the scene load's and the next's
    EXPECT_EQ(run.Count("RequestLevelIncrease"), 1u);
    EXPECT_EQ(run.Builds(), (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}})) << run.log;
    EXPECT_EQ(Saved("level"), 1);
}

TEST_F(GameScreensScenario, ReplayPressedAgainLosesOnceAndResetsOnce) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() +
                         "tap-ui ReplayButton\ntap-ui ReplayButton\nwait 3\ntap-ui ReplayButton\n"
                         "until PostPostReset timeout 5\nwait-seconds 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.Count("ResetAvailable"), 1u);
    EXPECT_EQ(run.Count("GameLosed"), 1u);
    EXPECT_EQ(run.Count("analytics:level_finish"), 1u);
    EXPECT_EQ(run.Count("RequestSplash"), 1u);
    EXPECT_EQ(run.LogCount("Haptic pattern: failure"), 1u);
    EXPECT_EQ(run.Builds(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}})) << run.log;
}

TEST_F(GameScreensScenario, PlayPressedTwiceStartsOneLevel) {
    const GameRun run = Play(WaitForStartScreen() + "tap-ui PlayButton\ntap-ui PlayButton\nwait 30\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.Count("GameStarted"), 1u);
    EXPECT_EQ(run.Count("analytics:level_start"), 1u);
    EXPECT_EQ(Saved("brenmoorLevelStartCount"), 1);
}

TEST_F(GameScreensScenario, ReviveTappedAgainAndAgainShowsOneAdvertisementAndRevivesOnce) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() +
                             "ads rewarded watch\ntap-ui ReviveButton\ntap-ui ReviveButton\nwait 3\ntap-ui ReviveButton\n"
                             "until PostReviveAccepted timeout 10\nwait 5\nquit\n",
                         "--ads connection=online");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.AdReports("rewarded", "start").size(), 1u);
    EXPECT_EQ(run.AdReports("rewarded", "watched").size(), 1u);
    EXPECT_EQ(run.Count("PreReviveAccepted"), 1u);
    EXPECT_EQ(run.Count("PostReviveAccepted"), 1u);
    EXPECT_EQ(run.Count("ReviveDeclined"), 0u);
}

}  // namespace
