// Advertising: SDK start-up order, the interstitial cool-down, load retries, the rewarded
// result and its reports.
#include "game/services/MonetizationManagerBrenmoorGames.h"

#include "engine/script/AdsScriptCommands.h"
#include "tests/engine/services/ServicesTestSupport.h"
#include "tests/game/services/ServicesFixture.h"

using namespace ServicesTest;
using Engine::AdFormat;
using Engine::AdsMediation;
using Vandrel::MonetizationManagerBrenmoorGames;
using Vandrel::ReviveManager;

namespace {

// Filter for GameTest::Only, so that other recorded events don't disturb the comparisons.
// GameLosed appears in no expected list, which makes each exact comparison also a check that it
// was not raised.
const std::vector<std::string> kReviveEvents{"PreReviveAccepted", "PostReviveAccepted", "ReviveDeclined", "GameLosed"};
using Names = std::vector<std::string>;

// SetUp leaves the manager uncreated. A test calls CreateManager itself, after it has chosen the
// fill, the connection or the SDK options that the first loads must meet.
struct MonetizationFixture : ServicesFixture {
    /// Presses "next" on a success screen: closes what the interstitial showed right away.
    void PressNext() {
        // During the cool-down this shows nothing, and the Close below then finds no interstitial.
        // The three frames pass either way, so a press also moves the clock on a little.
        MonetizationManagerBrenmoorGames::TryToShowInterstitial();
        runtime->Frame(kFrame);  // displayed
        ads->Close();
        runtime->Frame(kFrame);  // hidden: reloads at once
        runtime->Frame(kFrame);  // loaded again
    }
    // Time of the nth matching report, counted from zero, or -1 when there are fewer. The result
    // is compared as dumped JSON, so strings carry their quotes ("\"watched\"") while load results
    // are bare true or false. nth-- comes last in the condition, so it counts down on matches
    // alone: with nth = 1 the first match lowers it to 0 and the second is returned.
    double ReportTime(const std::string& adType, const std::string& result, int nth = 0) const {
        for (const Report& r : reports) {
            if (r.name == "video_ads_available" && r.params["ad_type"] == adType &&
                r.params["result"].dump() == result && nth-- == 0)
                return r.time;
        }
        return -1;
    }
};

}  // namespace

TEST_F(MonetizationFixture, StartsTheSdkThenLoadsShowsTheBannerAndLoadsInThatOrder) {
    CreateManager();
    EXPECT_EQ(MonetizationManagerBrenmoorGames::manager != nullptr, true);
    EXPECT_EQ(MonetizationManagerBrenmoorGames::settings, &monetization);
    runtime->Frame(kFrame);
    Names operations;
    // The two SDK calls have no ad unit, so their expected entries end in a space.
    for (const auto& c : ads->Calls()) operations.push_back(c.operation + " " + c.adUnitId);
    EXPECT_EQ(operations, (Names{"SetSdkKey ", "InitializeSdk ", "LoadInterstitial inter", "CreateBanner banner",
                                 "SetBannerBackgroundColor banner", "ShowBanner banner", "LoadRewardedAd reward"}));
    ASSERT_EQ(ads->Banners().size(), 1u);
    EXPECT_TRUE(ads->Banners()[0].visible);
    EXPECT_EQ(ads->Banners()[0].position, Engine::BannerPosition::BottomCenter);
    EXPECT_EQ(ads->Banners()[0].background, glm::vec4(0, 0, 0, 1));
    // The loads were requested in the frame before; their results are checked one frame later.
    runtime->Frame(kFrame);
    EXPECT_EQ(AdResults("interstitial"), Names{"true"});
    EXPECT_EQ(AdResults("rewarded"), Names{"true"});
}

// The presses at 59.75 and 60.125 straddle the 60 s limit. Refused presses must not restart the
// wait: after the show at about 60.125, the ones at 70 and 119.5 are refused, yet 121 shows
// because it counts from the show (60.875 s), not from the last press.
TEST_F(MonetizationFixture, InterstitialsWaitACoolDownFromStartAndBetweenShows) {
    CreateManager();
    // Next presses along one run: when each happens and whether it shows an ad.
    struct Press {
        double time;
        bool shows;
    };
    int shown = 0;
    for (const Press& p : {Press{1, false}, Press{30, false}, Press{59.75, false},      // cool-down from start
                           Press{60.125, true}, Press{70, false}, Press{119.5, false},  // two wins within it
                           Press{121, true}}) {
        StepUntil(p.time);
        PressNext();
        if (p.shows) ++shown;
        EXPECT_EQ(CallCount("ShowInterstitial"), shown) << "press at " << p.time;
        // A refused press must not report a start either, so the reports are held to the same
        // count as the shows.
        EXPECT_EQ(CountResults("interstitial", "\"start\""), shown) << "press at " << p.time;
    }
}

// The reward arrives between 40 and 44 s, so the next interstitial is due 60 s after that instead
// of at 60 s. The refused press at 61 must not push it back again, or the last press would fail
// too.
TEST_F(MonetizationFixture, AnEarnedRewardRestartsTheCoolDown) {
    auto& m = CreateManager();
    StepUntil(40);
    ads->QueueOutcome(AdFormat::Rewarded, AdsMediation::Outcome::Watch);
    ReviveManager::Revive();
    Step(4);
    const double rewardedAt = ReportTime("rewarded", "\"watched\"");
    // Also stops the test when no reward was reported, since ReportTime then gives -1 and the
    // later times would mean nothing.
    ASSERT_GT(rewardedAt, 40);
    StepUntil(61);
    PressNext();
    EXPECT_EQ(CallCount("ShowInterstitial"), 0);  // the first cool-down would be over by now
    EXPECT_TRUE(m.IsInterstitialCooldown());
    StepUntil(rewardedAt + 59.75);
    PressNext();
    EXPECT_EQ(CallCount("ShowInterstitial"), 0);
    StepUntil(rewardedAt + 60.125);
    PressNext();
    EXPECT_EQ(CallCount("ShowInterstitial"), 1);
}

TEST_F(MonetizationFixture, FailedLoadsRetryAfterDoublingWaitsCappedAtSixtyFourSeconds) {
    ads->SetNoFill(AdFormat::Interstitial);
    auto& m = CreateManager();
    std::vector<double> loads;
    auto loadTimes = [&] {
        std::vector<double> t;
        for (const auto& c : ads->Calls())
            if (c.operation == "LoadInterstitial") t.push_back(c.time);
        return t;
    };
    // The seven waits add up to 190 s; the extra second leaves room for the frames between a
    // failure and its report. The eighth wait, again 64 s, is still running at the end.
    Step(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    loads = loadTimes();
    ASSERT_EQ(loads.size(), 8u);  // the first load and seven retries, all failing
    const std::vector<double> waits{2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < waits.size(); ++i) {
        // Failure i starts the wait that ends in load i + 1, because load 0 is the one made at
        // start-up.
        const double failedAt = ReportTime("interstitial", "false", static_cast<int>(i));
        EXPECT_DOUBLE_EQ(loads[i + 1] - failedAt, waits[i]) << "retry " << i + 1;
    }
    // One more than the retries made: the eighth load has failed as well and been counted.
    EXPECT_EQ(m.interstitialRetryAttempt, 8);

    // A load that fills resets the count: the next failure waits 2 s again.
    ads->QueueOutcome(AdFormat::Interstitial, AdsMediation::Outcome::Show);
    // The eighth failure came less than a second ago, so its 64 s wait ends within this step. The
    // queued outcome lets that load fill although no-fill is still set.
    Step(64);
    EXPECT_EQ(AdResults("interstitial").back(), "true");
    EXPECT_EQ(m.interstitialRetryAttempt, 0);
    ads->SetNoFill(AdFormat::Interstitial);  // the loaded ad is withdrawn: a failure
    Step(kFrame);
    // Index 8 is the ninth failure: the eight loads above failed first, and the filled load
    // reported true.
    const double failedAt = ReportTime("interstitial", "false", 8);
    // Long enough for the 2 s retry but too short for the 4 s wait after it, so the last load time
    // is that of the retry.
    Step(3);
    EXPECT_DOUBLE_EQ(loadTimes().back() - failedAt, 2.0);
    EXPECT_EQ(m.interstitialRetryAttempt, 2);  // that retry failed too: the next wait is 4 s
}

// Attempts count from 1 and wait 2^attempt seconds, so attempt 6 reaches the cap of 64 exactly and
// 7 stays there. Attempt 40 checks that a long run of failures keeps the cap too, where 2^40 would
// no longer fit a 32-bit integer.
TEST_F(MonetizationFixture, RetryDelayDoublesUpToItsCap) {
    const std::vector<std::pair<int, float>> table{{1, 2}, {2, 4}, {3, 8}, {5, 32}, {6, 64}, {7, 64}, {40, 64}};
    for (auto [attempt, wait] : table) EXPECT_FLOAT_EQ(MonetizationManagerBrenmoorGames::RetryDelay(attempt), wait);
}

TEST_F(MonetizationFixture, RewardedOutcomesRaiseTheReviveEventsAndReportEachStep) {
    struct Case {
        AdsMediation::Outcome outcome;
        Names events;
        Names results;  // after "true" for the first load
    };
    // Closing an ad reports "skipped" even after a reward, so Watch lists both results but raises
    // no ReviveDeclined. In each case the final true is the next ad loading, also after a failed
    // display.
    for (const Case& c : {Case{AdsMediation::Outcome::Skip, {"ReviveDeclined"}, {"\"start\"", "\"skipped\"", "true"}},
                          Case{AdsMediation::Outcome::Watch,
                               {"PreReviveAccepted", "PostReviveAccepted"},
                               {"\"start\"", "\"watched\"", "\"skipped\"", "true"}},
                          Case{AdsMediation::Outcome::FailDisplay, {}, {"\"start\"", "true"}}}) {
        // Rebuilds the fixture for each case, so that reports, queued outcomes and a callback left
        // by the previous case don't leak into the next.
        TearDown();
        SetUp();
        CreateManager();
        // The rewarded ad has to be loaded before Revive, which does nothing when no ad is ready.
        Step(1);
        ads->QueueOutcome(AdFormat::Rewarded, c.outcome);
        auto& rec = Record();
        ReviveManager::Revive();
        Step(5);
        EXPECT_EQ(GameTest::Only(rec, kReviveEvents), c.events);
        Names results = AdResults("rewarded");
        results.erase(results.begin());  // the first load
        EXPECT_EQ(results, c.results);
        // A failed display delivers nothing: the caller still waits for its result.
        EXPECT_EQ(static_cast<bool>(MonetizationManagerBrenmoorGames::rewardedCallBack),
                  c.outcome == AdsMediation::Outcome::FailDisplay);
    }
}

TEST_F(MonetizationFixture, WatchedAdRaisesOnlyAtTheRewardNotAtItsClose) {
    CreateManager();
    Step(1);
    auto& rec = Record();
    ReviveManager::Revive();  // not headless, nothing queued: the player watches, then closes
    Step(3);
    EXPECT_EQ(GameTest::Only(rec, kReviveEvents), (Names{"PreReviveAccepted", "PostReviveAccepted"}));
    EXPECT_EQ(AdResults("rewarded").back(), "\"watched\"");
    // Drops the reward's events so that the next check sees just what the close raises. The
    // reports are kept apart from the recorder and still cover the whole test below.
    rec.Clear();
    ASSERT_TRUE(ads->Close());
    Step(1);
    EXPECT_TRUE(GameTest::Only(rec, kReviveEvents).empty());
    EXPECT_EQ(AdResults("rewarded"), (Names{"true", "\"start\"", "\"watched\"", "\"skipped\"", "true"}));
}

TEST_F(MonetizationFixture, ReviveWithNothingReadyRaisesAndReportsNothing) {
    ads->SetNoFill(AdFormat::Rewarded);
    CreateManager();
    Step(1);
    // Taken after the start-up second, so that whatever the failed load reported is not charged to
    // the presses.
    const size_t before = reports.size();
    auto& rec = Record();
    ReviveManager::Revive();
    ReviveManager::Revive();
    Step(1);
    EXPECT_TRUE(GameTest::Only(rec, kReviveEvents).empty());
    EXPECT_EQ(CallCount("ShowRewardedAd"), 0);
    EXPECT_EQ(reports.size(), before);
    // A press that shows no ad must not leave a caller waiting, unlike a failed display, which
    // keeps the callback.
    EXPECT_FALSE(MonetizationManagerBrenmoorGames::rewardedCallBack);
}

TEST_F(MonetizationFixture, ADeclinedReviveCanBePressedAgain) {
    CreateManager();
    Step(1);
    // Outcomes are used in the order queued: the first press is skipped, the second watched.
    ads->QueueOutcome(AdFormat::Rewarded, AdsMediation::Outcome::Skip);
    ads->QueueOutcome(AdFormat::Rewarded, AdsMediation::Outcome::Watch);
    auto& rec = Record();
    ReviveManager::Revive();
    Step(1);
    ReviveManager::Revive();  // the closed ad reloaded at once
    Step(4);
    EXPECT_EQ(GameTest::Only(rec, kReviveEvents), (Names{"ReviveDeclined", "PreReviveAccepted", "PostReviveAccepted"}));
}

TEST_F(MonetizationFixture, RepeatedPressesAndResultsNeverDoubleTheReward) {
    auto& m = CreateManager();
    Step(1);
    auto& rec = Record();
    ReviveManager::Revive();
    ReviveManager::Revive();  // the ad is on screen: nothing ready any more
    Step(3);
    EXPECT_EQ(CallCount("ShowRewardedAd"), 1);
    EXPECT_EQ(CountResults("rewarded", "\"start\""), 1);
    // Called directly, past the ads object. The first delivery used up the callback, so neither a
    // second true nor a false may raise anything.
    m.InvokeRewardedCallback(true);  // a late duplicate of the reward
    m.InvokeRewardedCallback(false);
    EXPECT_EQ(GameTest::Only(rec, kReviveEvents), (Names{"PreReviveAccepted", "PostReviveAccepted"}));
}

TEST_F(MonetizationFixture, ReportsCarryTheirKeysInOrderAndTheConnection) {
    for (bool online : {true, false}) {
        TearDown();
        SetUp();
        // Set before the manager exists, so that the report of the very first load carries this
        // connection value as well.
        Engine::Reachability::SetOverride(online);
        CreateManager();
        Step(1);
        ads->QueueOutcome(AdFormat::Rewarded, AdsMediation::Outcome::Watch);
        ReviveManager::Revive();
        // Clicked before the next step, so the click is reported after the start and ahead of the
        // reward.
        ads->Click();
        Step(4);
        ASSERT_FALSE(reports.empty());
        for (const Report& r : reports) {
            ASSERT_EQ(r.name, "video_ads_available");
            std::vector<std::string> keys;
            for (const auto& [k, v] : r.params.items()) keys.push_back(k);
            // Checks order as well as presence. An object sorted by key would put "connection"
            // second, so the parameters have to keep their insertion order.
            EXPECT_EQ(keys, (Names{"ad_type", "placement", "result", "connection"}));
            EXPECT_EQ(r.params["placement"], r.params["ad_type"] == "rewarded" ? "revive" : "ad_on_next");
            EXPECT_EQ(r.params["connection"], online);
        }
        EXPECT_EQ(AdResults("rewarded"),
                  (Names{"true", "\"start\"", "\"clicked\"", "\"watched\"", "\"skipped\"", "true"}));
    }
}

TEST_F(MonetizationFixture, InterstitialReloadsAtOnceAfterItClosesOrFailsToDisplay) {
    CreateManager();
    StepUntil(61);
    MonetizationManagerBrenmoorGames::TryToShowInterstitial();
    runtime->Frame(kFrame);
    ads->Close();
    runtime->Frame(kFrame);
    EXPECT_EQ(CallCount("LoadInterstitial"), 2);  // hidden: loads again

    ads->SetTestOptions("fail-display=1");  // under the fixture's options, which leave it alone
    // The show at 61 s holds the next one back until about 121 s. The wait also lets the reload
    // finish, which gives the second true below.
    StepUntil(125);
    MonetizationManagerBrenmoorGames::TryToShowInterstitial();
    runtime->Frame(kFrame);
    EXPECT_EQ(CallCount("LoadInterstitial"), 3);  // failed to display: loads again
    // The list ends in "start" because the third load has been requested but has not yet reported.
    EXPECT_EQ(AdResults("interstitial"), (Names{"true", "\"start\"", "true", "\"start\""}));
}

TEST_F(MonetizationFixture, AnSdkThatNeverStartsLeavesTheGameWithoutAds) {
    TearDown();
    // Set between TearDown and SetUp so that the rebuilt fixture starts with it.
    adsOptions = "init=never";
    SetUp();
    CreateManager();
    // Well past the 60 s cool-down, so it is the missing SDK start and not the cool-down that
    // keeps the interstitial away.
    Step(100);
    MonetizationManagerBrenmoorGames::TryToShowInterstitial();
    auto& rec = Record();
    ReviveManager::Revive();
    Step(1);
    EXPECT_TRUE(ads->Banners().empty());
    EXPECT_EQ(CallCount("LoadInterstitial") + CallCount("LoadRewardedAd"), 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(GameTest::Only(rec, kReviveEvents).empty());
}

// Reads the project's own asset instead of the settings object the fixture hands to the manager.
// The type is registered and the root set before the load, which uses a path relative to that
// root.
TEST_F(MonetizationFixture, TheSettingsAssetLoadsWithAWellFormedKey) {
    Vandrel::MonetizationSettings::RegisterContent();
    Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
    const auto* asset =
        Engine::Resources::LoadAsset<Vandrel::MonetizationSettings>("settings/MonetizationSettings.json");
    EXPECT_FLOAT_EQ(asset->interstitialCoolDownTime, 60.0f);
    EXPECT_FALSE(asset->interstitialAdUnitId.empty());
    EXPECT_FALSE(asset->bannerAdUnitId.empty());
    EXPECT_FALSE(asset->rewardedAdUnitId.empty());
    EXPECT_TRUE(AdsMediation::IsWellFormedKey(asset->sdkKey));
    EXPECT_NO_THROW(Engine::AdsTestConfig::Parse(asset->testAds));
}

TEST_F(MonetizationFixture, TheSdkKeyNeverReachesTheLog) {
    // Capturing starts before the manager is created, because that is when the key is set.
    ServicesTesting::LogCapture log;
    CreateManager();
    Step(1);
    ads->QueueOutcome(AdFormat::Rewarded, AdsMediation::Outcome::Watch);
    ReviveManager::Revive();
    Step(4);
    const std::string text = log.text();
    EXPECT_NE(text.find("SDK key set"), std::string::npos) << text;  // the capture did see the manager
    EXPECT_EQ(text.find(monetization.sdkKey), std::string::npos);
    // Looks for a piece from the middle, which would also catch a key logged in shortened form.
    // The key must be longer than 30 characters: substr throws beyond the end, and an empty piece
    // would be found in any text.
    EXPECT_EQ(text.find(monetization.sdkKey.substr(30, 20)), std::string::npos);
}

TEST_F(MonetizationFixture, ScriptLinesDecideTheRevive) {
    auto& runner = runtime->AddSubsystem<Engine::ScriptRunner>();
    Engine::RegisterAdsScriptCommands(runner);
    CreateManager();
    // The commands must be registered before the script runs. Its two lines apply in order, one to
    // each Revive below, like outcomes queued from code.
    runner.LoadText("ads rewarded skip\nads rewarded watch\n");
    Step(1);
    auto& rec = Record();
    ReviveManager::Revive();
    Step(1);
    ReviveManager::Revive();
    Step(4);
    EXPECT_EQ(GameTest::Only(rec, kReviveEvents), (Names{"ReviveDeclined", "PreReviveAccepted", "PostReviveAccepted"}));
}
