// The test-mode advertising mediation: initialisation, loads, shows, script outcomes.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/AdsMediation.h"
#include "engine/services/Reachability.h"
#include "tests/engine/services/ServicesTestSupport.h"

using namespace Engine;

namespace {

// Drives the mediation frame by frame and compares the notifications it raises with expected lists
// of strings. Listener turns each signal into text such as "interstitial loaded i", and Take hands
// over what has arrived since the last check. Most tests call Make, which adds a mediation to the
// fixture's runtime and usually initialises it; table tests build a new Runtime per case so that
// nothing carries over. Results are delivered by later frames, so a test makes a call, steps time
// and only then checks.
const std::string kKey(86, 'k');  // well formed: 86 letters
constexpr float kFrame = 1.0f / 60.0f;

// Collects the notifications of a mediation as short strings, in delivery order.
struct Listener {
    std::vector<std::string> heard;
    std::vector<Connection> connections;
    // Takes any signal and handler type, since the signals pass different arguments. The
    // connection is kept for the life of the listener.
    template <class S, class F>
    void Keep(S& signal, F&& handler) {
        connections.push_back(signal.Connect(std::forward<F>(handler)));
    }
    // The reward signal is connected here because it is taken from ads.rewarded itself, while Hook
    // deals with the FormatCallbacks both formats share.
    explicit Listener(AdsMediation& ads) {
        Keep(ads.onSdkInitialized, [this] { heard.push_back("initialized"); });
        Hook(ads.interstitial, "interstitial");
        Hook(ads.rewarded, "rewarded");
        Keep(ads.rewarded.onReceivedReward,
            [this](const AdReward&, const AdInfo& i) { heard.push_back("rewarded reward " + i.adUnitId); });
    }
    // The prefix f is copied into each handler, as the handlers run long after this call has
    // returned. A failed load reads for example "interstitial load failed i 204".
    void Hook(AdsMediation::FormatCallbacks& c, std::string f) {
        Keep(c.onLoaded, [this, f](const AdInfo& i) { heard.push_back(f + " loaded " + i.adUnitId); });
        Keep(c.onLoadFailed, [this, f](const std::string& u, const AdError& e) {
            heard.push_back(f + " load failed " + u + " " + std::to_string(e.code));
        });
        Keep(c.onDisplayFailed, [this, f](const AdError& e, const AdInfo& i) {
            heard.push_back(f + " display failed " + i.adUnitId + " " + std::to_string(e.code));
        });
        Keep(c.onDisplayed, [this, f](const AdInfo& i) { heard.push_back(f + " displayed " + i.adUnitId); });
        Keep(c.onClicked, [this, f](const AdInfo& i) { heard.push_back(f + " clicked " + i.adUnitId); });
        Keep(c.onHidden, [this, f](const AdInfo& i) { heard.push_back(f + " hidden " + i.adUnitId); });
    }
    // Leaves heard empty, so each check sees only what came after the previous one.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
};

struct AdsFixture : ::testing::Test {
    // Saved while the fixture is constructed, before SetUp changes this process-wide setting, so
    // that TearDown can put it back.
    bool wasHeadless = Application::isHeadless();
    Runtime runtime;
    AdsMediation* ads = nullptr;
    // Declared after runtime and therefore destroyed first, which drops the connections while the
    // mediation's signals still exist.
    std::unique_ptr<Listener> listener;

    void SetUp() override {
        // Headless runs close ads by themselves, which would break the tests that wait for a
        // player to close them.
        Application::SetHeadless(false);
        Reachability::SetOverride(std::nullopt);
    }
    void TearDown() override {
        Application::SetHeadless(wasHeadless);
        Reachability::SetOverride(std::nullopt);
    }
    // A mediation with these command-line options, initialised.
    AdsMediation& Make(const std::string& options, bool initialise = true) {
        ads = &runtime.AddSubsystem<AdsMediation>(options);
        listener = std::make_unique<Listener>(*ads);
        if (initialise) {
            ads->SetSdkKey(kKey);
            ads->InitializeSdk();
            // The extra frame carries the clock past the delay, so that rounding in the summed
            // frame times cannot leave it just short.
            Step(ads->config().initDelay + kFrame);
            EXPECT_TRUE(ads->IsInitialized());
            // Drops "initialized", so a test's first Take holds only what the test itself caused.
            listener->Take();
        }
        return *ads;
    }
    void Step(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.2 s gives 12 frames, even if the product comes
        // out slightly below 12.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) runtime.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
    }
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(AdsFixture, InitialisesOnceAfterItsDelay) {
    Make("init-delay=0.5", false);
    ads->SetSdkKey(kKey);
    ads->InitializeSdk();
    ads->InitializeSdk();  // a second call changes nothing
    // The delay of 0.5 s is 30 frames. The checks sit at 29 and 31, which leaves room for rounding
    // of the summed times.
    Frames(29);
    EXPECT_FALSE(ads->IsInitialized());
    EXPECT_TRUE(listener->heard.empty());
    Frames(2);
    EXPECT_TRUE(ads->IsInitialized());
    Frames(60);
    // The list covers all frames so far, so a second initialisation from the repeated call would
    // show up as another entry.
    EXPECT_EQ(listener->Take(), Heard{"initialized"});
}

TEST_F(AdsFixture, NeverInitialisesWithoutAUsableKeyOrWhenToldNot) {
    struct Case {
        std::string options;
        std::string key;
        const char* logged;
    };
    // In order: no key, a key one letter short, a key of the right length with a character that is
    // not accepted, and a good key with initialisation switched off.
    for (const Case& c :
         {Case{"", "", "without an SDK key"}, Case{"", std::string(85, 'k'), "is not 86 letters"},
          Case{"", std::string(85, 'k') + "!", "is not 86 letters"}, Case{"init=never", kKey, "never to initialise"}}) {
        Runtime fresh;
        auto& sdk = fresh.AddSubsystem<AdsMediation>(c.options);
        ServicesTesting::LogCapture log;
        sdk.SetSdkKey(c.key);
        sdk.InitializeSdk();
        for (int i = 0; i < 120; ++i) fresh.Frame(kFrame);
        EXPECT_FALSE(sdk.IsInitialized()) << c.options;
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        // Calls made without initialisation have no effect: 2 s later no ad is ready and no banner
        // exists.
        sdk.LoadInterstitial("i");
        sdk.CreateBanner("b", BannerPosition::BottomCenter);
        for (int i = 0; i < 120; ++i) fresh.Frame(kFrame);
        EXPECT_FALSE(sdk.IsInterstitialReady("i"));
        EXPECT_TRUE(sdk.Banners().empty());
    }
}

TEST_F(AdsFixture, TheKeyNeverReachesTheLog) {
    ServicesTesting::LogCapture log;
    // 4 + 78 + 4 = 86 characters. Digits, a hyphen and an underscore are accepted as well as
    // letters.
    const std::string key = "Zq3-" + std::string(78, 'x') + "_9Ab";
    ASSERT_TRUE(AdsMediation::IsWellFormedKey(key));
    Make("latency=0.1,init-delay=0.1", false);
    ads->SetSdkKey(key);
    ads->InitializeSdk();
    Step(0.5f);
    // Load, show and close are included so that the log of a whole session is searched, not just
    // that of the start.
    ads->LoadRewardedAd("r");
    Step(0.5f);
    ads->ShowRewardedAd("r");
    Step(6.0f);
    ads->Close();
    Frames(2);
    ads->SetSdkKey(key.substr(1));  // malformed: reported, still masked
    const std::string text = log.text();
    EXPECT_EQ(text.find(key), std::string::npos);
    // A partly printed key counts as a leak too: this looks for its beginning, and the next check
    // for a stretch of its middle.
    EXPECT_EQ(text.find(key.substr(0, 12)), std::string::npos);
    EXPECT_EQ(text.find(std::string(20, 'x')), std::string::npos);
    // The mask keeps the last four characters and the length. The five-character key below shows
    // its length alone.
    EXPECT_NE(text.find("****_9Ab (86 characters)"), std::string::npos) << text;
    EXPECT_EQ(AdsMediation::MaskKey("short"), "**** (5 characters)");
}

TEST_F(AdsFixture, LoadsReportAfterTheirLatencyByFill) {
    struct Case {
        const char* options;
        const char* outcome;
    };
    for (const Case& c : {Case{"latency=0.5,fill=1", "interstitial loaded i"},
                          Case{"latency=0.5,fill=0", "interstitial load failed i 204"}}) {
        Runtime fresh;
        ads = &fresh.AddSubsystem<AdsMediation>(c.options);
        Listener heard(*ads);
        ads->SetSdkKey(kKey);
        ads->InitializeSdk();
        // One second of frames lets the default initialisation delay pass before the load is
        // timed.
        for (int i = 0; i < 60; ++i) fresh.Frame(kFrame);
        heard.Take();
        ads->LoadInterstitial("i");
        ads->LoadInterstitial("i");  // already loading: one result only
        // The latency of 0.5 s is 30 frames, so after 29 nothing may have arrived. The frames
        // after that leave time for a second result, which the exact comparison would catch.
        for (int i = 0; i < 29; ++i) fresh.Frame(kFrame);
        EXPECT_TRUE(heard.heard.empty()) << c.options;
        fresh.Frame(kFrame);
        fresh.Frame(kFrame);
        for (int i = 0; i < 60; ++i) fresh.Frame(kFrame);
        EXPECT_EQ(heard.Take(), Heard{c.outcome});
        // The expected readiness is read from the outcome text: an ad is ready unless the text
        // contains "failed".
        EXPECT_EQ(ads->IsInterstitialReady("i"), std::string(c.outcome).find("failed") == std::string::npos);
    }
}

TEST_F(AdsFixture, FillRateIsDrawnFromTheSeedAlone) {
    // Returns one character per load, '1' for a fill and '0' for a failure, so two runs can be
    // compared as strings.
    auto draw = [](const std::string& options) {
        Runtime fresh;
        auto& sdk = fresh.AddSubsystem<AdsMediation>(options);
        sdk.SetSdkKey(kKey);
        sdk.InitializeSdk();
        fresh.Frame(1.0f);
        std::string pattern;
        Connection loaded = sdk.interstitial.onLoaded.Connect([&](const AdInfo&) { pattern += '1'; });
        Connection failed = sdk.interstitial.onLoadFailed.Connect([&](const std::string&, const AdError&) { pattern += '0'; });
        for (int i = 0; i < 200; ++i) {
            sdk.LoadInterstitial("i");
            fresh.Frame(kFrame);
            // A filled ad is shown and closed at once, so the next round starts with no ad ready
            // or on screen. With zero latency and close delay one frame is enough for each step.
            if (sdk.IsInterstitialReady("i")) {
                sdk.ShowInterstitial("i");
                fresh.Frame(kFrame);
                sdk.Close();
                fresh.Frame(kFrame);
            }
        }
        return pattern;
    };
    const std::string a = draw("fill=0.5,latency=0,close-delay=0,seed=5");
    EXPECT_EQ(a, draw("fill=0.5,latency=0,close-delay=0,seed=5"));
    EXPECT_NE(a, draw("fill=0.5,latency=0,close-delay=0,seed=6"));
    // Every load must have been answered exactly once, or the two patterns would not line up.
    ASSERT_EQ(a.size(), 200u);
    const auto fills = std::count(a.begin(), a.end(), '1');
    // At a rate of 0.5 about 100 fills are expected. The limits allow 71 to 129, roughly four
    // standard deviations either way, and the fixed seed makes the count repeatable.
    EXPECT_GT(fills, 70);
    EXPECT_LT(fills, 130);
}

TEST_F(AdsFixture, FormatsSharingAUnitIdAreSeparateAds) {
    Make("latency=0.1");
    ads->LoadInterstitial("YOUR_AD_UNIT_ID");
    Step(0.2f);
    EXPECT_TRUE(ads->IsInterstitialReady("YOUR_AD_UNIT_ID"));
    // Ready ads are kept per format as well as per id, so the interstitial just loaded does not
    // count as a rewarded ad.
    EXPECT_FALSE(ads->IsRewardedAdReady("YOUR_AD_UNIT_ID"));
    ads->LoadRewardedAd("YOUR_AD_UNIT_ID");
    Step(0.2f);
    EXPECT_TRUE(ads->IsRewardedAdReady("YOUR_AD_UNIT_ID"));
    EXPECT_EQ(listener->Take(), (Heard{"interstitial loaded YOUR_AD_UNIT_ID", "rewarded loaded YOUR_AD_UNIT_ID"}));
}

TEST_F(AdsFixture, InterstitialShowsUntilThePlayerClosesIt) {
    Make("latency=0.1,close-delay=1");
    ads->LoadInterstitial("i");
    Step(0.2f);
    listener->Take();
    ads->ShowInterstitial("i");
    EXPECT_TRUE(listener->heard.empty());  // never from inside the call
    // The ad is used up by the call itself, a frame before its display is reported.
    EXPECT_FALSE(ads->IsInterstitialReady("i"));
    Frames(1);
    EXPECT_EQ(listener->Take(), Heard{"interstitial displayed i"});
    ASSERT_TRUE(ads->CurrentAd().has_value());
    EXPECT_EQ(ads->CurrentAd()->kind, AdFormat::Interstitial);
    EXPECT_FALSE(ads->CurrentAd()->closable);
    EXPECT_FALSE(ads->Close());  // no close button yet
    // A click is accepted before the ad can be closed. Its notification arrives in a later frame,
    // ahead of the hidden one.
    EXPECT_TRUE(ads->Click());
    Step(1.0f);
    EXPECT_TRUE(ads->CurrentAd()->closable);
    Step(10.0f);  // windowed: stays until closed
    ASSERT_TRUE(ads->CurrentAd().has_value());
    EXPECT_TRUE(ads->Close());
    // Close removes the ad at once, which is why a second Close returns false, while "hidden"
    // waits for the next frame.
    EXPECT_FALSE(ads->CurrentAd().has_value());
    EXPECT_FALSE(ads->Close());
    Frames(1);
    EXPECT_EQ(listener->Take(), (Heard{"interstitial clicked i", "interstitial hidden i"}));
}

TEST_F(AdsFixture, RewardedCountsDownToItsRewardAndClosesAnyTime) {
    struct Case {
        float closeAfter;
        Heard heard;
    };
    // With a reward time of 3 s, closing after 1 s (60 frames) forfeits the reward and closing
    // after 3.5 s (210 frames) comes after it was granted. The ad stays closable throughout.
    for (const Case& c : {Case{1.0f, {"rewarded displayed r", "rewarded hidden r"}},
                          Case{3.5f, {"rewarded displayed r", "rewarded reward r", "rewarded hidden r"}}}) {
        Runtime fresh;
        ads = &fresh.AddSubsystem<AdsMediation>("latency=0,reward-time=3");
        Listener heard(*ads);
        ads->SetSdkKey(kKey);
        ads->InitializeSdk();
        fresh.Frame(1.0f);
        ads->LoadRewardedAd("r");
        fresh.Frame(kFrame);
        heard.Take();
        ads->ShowRewardedAd("r");
        const int frames = static_cast<int>(c.closeAfter * 60);
        // Starts above the 3 s reward time so that the first comparison passes; from then on the
        // countdown may not rise.
        float lastLeft = 99;
        for (int i = 0; i < frames; ++i) {
            fresh.Frame(kFrame);
            const auto view = ads->CurrentAd();
            ASSERT_TRUE(view.has_value());
            EXPECT_TRUE(view->closable);
            EXPECT_LE(view->secondsToReward, lastLeft);
            lastLeft = view->secondsToReward;
        }
        EXPECT_EQ(ads->CurrentAd()->rewardGranted, c.closeAfter > 3);
        EXPECT_TRUE(ads->Close());
        fresh.Frame(kFrame);
        EXPECT_EQ(heard.Take(), c.heard) << "closed after " << c.closeAfter;
    }
}

TEST_F(AdsFixture, ScriptedRewardedOutcomes) {
    struct Case {
        AdsMediation::Outcome outcome;
        Heard heard;
    };
    for (const Case& c :
         {Case{AdsMediation::Outcome::Watch, {"rewarded displayed r", "rewarded reward r", "rewarded hidden r"}},
          Case{AdsMediation::Outcome::Skip, {"rewarded displayed r", "rewarded hidden r"}},
          Case{AdsMediation::Outcome::FailDisplay, {"rewarded display failed r -23"}}}) {
        Runtime fresh;
        // A fill rate of 0 would refuse the load, so a ready ad further down shows that the queued
        // outcome decided it.
        ads = &fresh.AddSubsystem<AdsMediation>("latency=0,reward-time=1,fill=0");  // the script's fill wins
        Listener heard(*ads);
        ads->SetSdkKey(kKey);
        ads->InitializeSdk();
        fresh.Frame(1.0f);
        // Queued before the load, because the outcome settles the fill as well as the show.
        ads->QueueOutcome(AdFormat::Rewarded, c.outcome);
        ads->LoadRewardedAd("r");
        fresh.Frame(kFrame);
        ASSERT_TRUE(ads->IsRewardedAdReady("r"));
        heard.Take();
        ads->ShowRewardedAd("r");
        // 2 s exceeds the 1 s reward time, so a watched ad is rewarded and closes without a call
        // to Close.
        for (int i = 0; i < 120; ++i) fresh.Frame(kFrame);
        EXPECT_FALSE(ads->CurrentAd().has_value());
        // The ad is used up even when its display failed.
        EXPECT_FALSE(ads->IsRewardedAdReady("r"));
        EXPECT_EQ(heard.Take(), c.heard);
    }
}

TEST_F(AdsFixture, ScriptedOutcomesAreUsedOnePerShowInOrder) {
    Make("latency=0,reward-time=0.5");
    ads->QueueOutcome(AdFormat::Rewarded, AdsMediation::Outcome::Skip);
    ads->QueueOutcome(AdFormat::Rewarded, AdsMediation::Outcome::Watch);
    for (int round = 0; round < 2; ++round) {
        ads->LoadRewardedAd("r");
        Frames(1);
        ads->ShowRewardedAd("r");
        // Longer than the 0.5 s reward time, so the watched ad has closed before the list is
        // checked.
        Step(1.0f);
    }
    EXPECT_EQ(listener->Take(),
              (Heard{"rewarded loaded r", "rewarded displayed r", "rewarded hidden r", "rewarded loaded r",
                     "rewarded displayed r", "rewarded reward r", "rewarded hidden r"}));
    // Queue used up and not headless: the next one waits for the player.
    ads->LoadRewardedAd("r");
    Frames(1);
    ads->ShowRewardedAd("r");
    Step(3.0f);
    EXPECT_TRUE(ads->CurrentAd().has_value());
}

TEST_F(AdsFixture, NoFillWithdrawsTheReadyAdAndRefusesLoadsUntilAnOutcomeIsQueued) {
    Make("latency=0.1");
    ads->LoadInterstitial("i");
    Step(0.2f);
    listener->Take();
    ads->SetNoFill(AdFormat::Interstitial);
    // Withdrawn at once, though the load failure that reports it comes with the next frame.
    EXPECT_FALSE(ads->IsInterstitialReady("i"));
    Frames(1);
    EXPECT_EQ(listener->Take(), Heard{"interstitial load failed i 204"});
    // The refusal persists: a new load fails with the same code 204 until the queued outcome below
    // lifts it.
    ads->LoadInterstitial("i");
    Step(0.2f);
    EXPECT_EQ(listener->Take(), Heard{"interstitial load failed i 204"});

    ads->QueueOutcome(AdFormat::Interstitial, AdsMediation::Outcome::Show);
    ads->LoadInterstitial("i");
    Step(0.2f);
    EXPECT_EQ(listener->Take(), Heard{"interstitial loaded i"});
    ads->ShowInterstitial("i");
    Step(ads->config().closeDelay + 0.1f);  // closes by itself once it can
    EXPECT_EQ(listener->Take(), (Heard{"interstitial displayed i", "interstitial hidden i"}));
}

TEST_F(AdsFixture, HeadlessRunsCloseAdsNobodyScripted) {
    struct Case {
        const char* options;
        Heard heard;
    };
    for (const Case& c :
         {Case{"latency=0,reward-time=1", {"rewarded displayed r", "rewarded reward r", "rewarded hidden r"}},
          Case{"latency=0,reward-time=1,headless=skip", {"rewarded displayed r", "rewarded hidden r"}}}) {
        // Set before the mediation is built, on each pass. TearDown restores the saved value.
        Application::SetHeadless(true);
        Runtime fresh;
        ads = &fresh.AddSubsystem<AdsMediation>(c.options);
        Listener heard(*ads);
        ads->SetSdkKey(kKey);
        ads->InitializeSdk();
        fresh.Frame(1.0f);
        ads->LoadRewardedAd("r");
        fresh.Frame(kFrame);
        heard.Take();
        ads->ShowRewardedAd("r");
        // No outcome is queued and Close is not called, so the ad must end by itself within these
        // 2 s. By default the reward is granted first; headless=skip closes without it.
        for (int i = 0; i < 120; ++i) fresh.Frame(kFrame);
        EXPECT_EQ(heard.Take(), c.heard) << c.options;
    }
}

TEST_F(AdsFixture, ShowsThatCannotHappenFailToDisplay) {
    Make("latency=0");
    ads->SetTestOptions("fail-display=1");
    ads->ShowInterstitial("i");  // nothing loaded
    Frames(1);
    // The codes tell the reasons apart: -24 when no ad is ready, -23 when the display itself fails
    // and -25 when another ad is already on screen.
    EXPECT_EQ(listener->Take(), Heard{"interstitial display failed i -24"});
    ads->LoadInterstitial("i");
    Frames(1);
    ads->ShowInterstitial("i");  // the display failure rate is 1
    Frames(1);
    EXPECT_EQ(listener->Take(), (Heard{"interstitial loaded i", "interstitial display failed i -23"}));
    // A failed display uses the ad up, unlike the refusal at the end of this test, which keeps it.
    EXPECT_FALSE(ads->IsInterstitialReady("i"));

    ads->SetTestOptions("fail-display=0");
    ads->LoadInterstitial("i");
    ads->LoadRewardedAd("r");
    Frames(1);
    ads->ShowInterstitial("i");
    ads->ShowRewardedAd("r");  // one full-screen ad at a time
    Frames(1);
    EXPECT_EQ(listener->Take(), (Heard{"interstitial loaded i", "rewarded loaded r", "interstitial displayed i",
                                       "rewarded display failed r -25"}));
    EXPECT_TRUE(ads->IsRewardedAdReady("r"));  // still there for later
}

TEST_F(AdsFixture, CommandLineOptionsWinOverTheSettingsOnes) {
    Make("latency=2", false);
    // Latency was given on the command line and stays 2, while the fill rate was not and is taken
    // from here.
    ads->SetTestOptions("latency=0.5,fill=0.5");
    EXPECT_FLOAT_EQ(ads->config().latency, 2.0f);
    EXPECT_FLOAT_EQ(ads->config().fillRate, 0.5f);
    EXPECT_THROW(ads->SetTestOptions("latncy=1"), InvalidArgumentError);
    // The misspelt option threw without disturbing the values already set.
    EXPECT_FLOAT_EQ(ads->config().fillRate, 0.5f);
    EXPECT_THROW(AdsMediation("fill=2"), InvalidArgumentError);
}

TEST_F(AdsFixture, ConnectionOptionOverridesReachabilityWhileTheMediationLives) {
    const bool machine = Reachability::MachineHasNetwork();
    {
        Runtime fresh;
        // Picks the opposite of the machine's real state, so the override shows whether or not the
        // test machine has a network.
        fresh.AddSubsystem<AdsMediation>(machine ? "connection=offline" : "connection=online");
        EXPECT_EQ(Reachability::IsInternetReachable(), !machine);
    }
    // Leaving the block destroyed the runtime and its mediation, which must also remove the
    // override.
    EXPECT_FALSE(Reachability::Override().has_value());
    EXPECT_EQ(Reachability::IsInternetReachable(), machine);
}

TEST_F(AdsFixture, BannerIsCreatedColouredAndShown) {
    Make("");
    ads->CreateBanner("b", BannerPosition::BottomCenter);
    ads->SetBannerBackgroundColor("b", glm::vec4(0, 0, 0, 1));
    ASSERT_EQ(ads->Banners().size(), 1u);
    // Creating a banner does not show it; ShowBanner has to be called.
    EXPECT_FALSE(ads->Banners()[0].visible);
    ads->ShowBanner("b");
    // A copy, so it keeps the visible state after HideBanner. The last check therefore reads
    // Banners() again.
    const auto banner = ads->Banners()[0];
    EXPECT_TRUE(banner.visible);
    EXPECT_EQ(banner.position, BannerPosition::BottomCenter);
    EXPECT_EQ(banner.background, glm::vec4(0, 0, 0, 1));
    ads->HideBanner("b");
    EXPECT_FALSE(ads->Banners()[0].visible);
}

TEST_F(AdsFixture, AThrowingHandlerDoesNotStopTheOthers) {
    Make("latency=0");
    // Connected after the listener's own handler, and it throws while the first of two
    // notifications is being delivered. The rewarded one still has to arrive, and the exception's
    // text goes to the log.
    Connection broken = ads->interstitial.onLoaded.Connect([](const AdInfo&) { throw std::runtime_error("handler broke"); });
    ServicesTesting::LogCapture log;
    ads->LoadInterstitial("i");
    ads->LoadRewardedAd("r");
    Frames(1);
    EXPECT_EQ(listener->Take(), (Heard{"interstitial loaded i", "rewarded loaded r"}));
    EXPECT_NE(log.text().find("handler broke"), std::string::npos);
}

TEST_F(AdsFixture, CallsAreRecordedWithTheirGameTime) {
    Make("latency=0");
    Step(1.0f);
    // Read just before the call with no frame between, so the recorded time must match it exactly.
    const double now = Time::state().time;
    ads->LoadRewardedAd("r");
    ASSERT_FALSE(ads->Calls().empty());
    EXPECT_EQ(ads->Calls().back().operation, "LoadRewardedAd");
    EXPECT_EQ(ads->Calls().back().adUnitId, "r");
    EXPECT_DOUBLE_EQ(ads->Calls().back().time, now);
    // Calls without an ad unit are recorded as well; the first is the key that Make set.
    EXPECT_EQ(ads->Calls().front().operation, "SetSdkKey");
}

TEST_F(AdsFixture, CurrentAddsOneToTheRuntimeOnce) {
    EXPECT_EQ(runtime.TryGetSubsystem<AdsMediation>(), nullptr);
    // With no mediation in the runtime, Current creates and registers one. Later calls return that
    // same object, as the addresses show.
    AdsMediation& first = AdsMediation::Current();
    EXPECT_EQ(&first, runtime.TryGetSubsystem<AdsMediation>());
    EXPECT_EQ(&first, &AdsMediation::Current());
}
