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

#include "scenarios/GameScreensScenario.h"

namespace {

using namespace Scenario;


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
        ASSERT_LT(reset + 1, run.trace.size());
        EXPECT_EQ(run.trace[reset + 1].name, "PreReset");  // the win was counted when it came
        size_t win = succeeded[k];
        while (win > 0 && run.trace[win].name != "GameSucceed") --win;
        ASSERT_GT(win, 0u);
        EXPECT_EQ(run.trace[win - 1].name, "RequestLevelIncrease");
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

/// The centre of the failure screen's revive button in pixels of the default 540x960
/// screen, from its place in the screen's template (a 1080x1920 reference canvas). A
/// pixel, not `tap-ui`: the button keeps its place while the screen leaves, and a tap
/// there must find it or not as a finger's would.
std::string ReviveButtonPixel() {
    const Json screen = ReadJson(Assets() / "ui/LoseScreen.json");
    for (const Json& child : screen.at("template").at("children")) {
        if (child.at("name") != "ReviveButton") continue;
        const Json& at = child.at("rectTransform").at("anchoredPosition");
        return std::to_string(270 + at.at(0).get<double>() / 2) + " " + std::to_string(480 + at.at(1).get<double>() / 2);
    }
    ADD_FAILURE() << "no ReviveButton in ui/LoseScreen.json";
    return "270 270";
}

class ReviveTappedAgainAfterTheReward : public ::testing::TestWithParam<int>, protected GameRunner {};

TEST_P(ReviveTappedAgainAfterTheReward, GrantsNothingMoreUntilTheNextCatch) {
    const int frames = GetParam();
    const std::string tap = "tap " + ReviveButtonPixel() + "\n";
    // A short ad that loads again at once: a second one would be ready for the second tap.
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() + "ads rewarded watch\n" + tap +
                                 "until PostReviveAccepted timeout 10\n" +
                                 (frames > 0 ? "wait " + std::to_string(frames) + "\n" : "") +
                                 "ads rewarded watch\n" + tap + "wait-seconds 3\n" +
                                 // The next catch offers a revive of its own.
                                 "until PlayerWaitsForRevive timeout 60\n" + WaitForButtons() + "ads rewarded watch\n" +
                                 tap + "until PostReviveAccepted timeout 10\nwait 30\nquit\n",
                             "--ads connection=online,latency=0.01,reward-time=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto catches = run.All("PlayerWaitsForRevive");
    ASSERT_EQ(catches.size(), 2u);
    // The first catch: one ad shown, one reward, one revive, however soon the second tap came.
    const auto shown = run.AdReports("rewarded", "start");
    ASSERT_EQ(shown.size(), 2u) << "one ad for each catch";
    EXPECT_LT(shown[0], catches[1]);
    EXPECT_GT(shown[1], catches[1]);
    EXPECT_EQ(run.Count("PreReviveAccepted", catches[0], catches[1]), 1u);
    EXPECT_EQ(run.Count("PostReviveAccepted", catches[0], catches[1]), 1u);
    EXPECT_EQ(run.AdReports("rewarded", "watched", catches[0], catches[1]).size(), 1u);
    // The second catch: the button took a press again.
    EXPECT_EQ(run.Count("PreReviveAccepted", catches[1]), 1u);
    EXPECT_EQ(run.Count("PostReviveAccepted", catches[1]), 1u);
}

INSTANTIATE_TEST_SUITE_P(FramesAfterTheReward, ReviveTappedAgainAfterTheReward, ::testing::Values(0, 2, 10, 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Frames";
                         });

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

}  // namespace
