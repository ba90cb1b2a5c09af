// The `ads` script command: its checks and its effect on the next shows.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdsMediation.h"
#include "engine/script/AdsScriptCommands.h"

using namespace Engine;

namespace {
// Feeds `ads` lines to a ScriptRunner and checks both their parsing and what the mediation does
// afterwards. SetUp registers the command and completes the SDK start, so each test begins with an
// initialised mediation. A valid line sets the outcome, ShowOneRewarded then loads and shows an
// ad, and the rewarded signals append short words to heard. Comparing heard with the expected list
// checks both which signals fired and their order.
struct AdsScriptFixture : ::testing::Test {
    Runtime runtime;
    ScriptRunner& runner = runtime.AddSubsystem<ScriptRunner>();
    AdsMediation& ads = runtime.AddSubsystem<AdsMediation>("latency=0,reward-time=0.5,init-delay=0");
    std::vector<std::string> heard;
    std::vector<Connection> connections;
    void SetUp() override {
        Application::ResetQuit();
        RegisterAdsScriptCommands(runner);
        ads.SetSdkKey(std::string(86, 'a'));
        ads.InitializeSdk();
        // With init-delay=0 one frame completes the initialisation; loads made before that would
        // be ignored.
        runtime.Frame(1.0f / 60.0f);
        connections.push_back(ads.rewarded.onReceivedReward.Connect([this](const AdReward&, const AdInfo&) { heard.push_back("reward"); }));
        connections.push_back(ads.rewarded.onHidden.Connect([this](const AdInfo&) { heard.push_back("hidden"); }));
        connections.push_back(ads.rewarded.onDisplayFailed.Connect([this](const AdError&, const AdInfo&) { heard.push_back("display failed"); }));
        connections.push_back(ads.rewarded.onLoadFailed.Connect([this](const std::string&, const AdError&) { heard.push_back("no fill"); }));
    }
    void TearDown() override { Application::ResetQuit(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
    }
    // With zero latency one frame delivers the load result. A no-fill outcome leaves nothing
    // ready, hence the check before showing. The 60 frames last 1 s, longer than the 0.5 s reward
    // time, so a watched ad finishes.
    void ShowOneRewarded() {
        ads.LoadRewardedAd("r");
        Frames(1);
        if (ads.IsRewardedAdReady("r")) ads.ShowRewardedAd("r");
        Frames(60);
    }
};
}  // namespace

TEST_F(AdsScriptFixture, MalformedAdsLinesAreRejectedBeforeTheRun) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (const Case& c :
         {Case{"ads rewarded\n", "line 1: ads takes 2 argument(s), got 1"},
          Case{"wait 1\nads banner show\n", "line 2: ads: 'banner' is not an ad format"},
          Case{"ads rewarded show\n", "'show' is not a rewarded outcome (watch, skip, fail-display, open or no-fill)"},
          Case{"ads interstitial watch\n", "'watch' is not an interstitial outcome (show, open or no-fill)"}}) {
        try {
            runner.LoadText(c.script, "s.txt");
            ADD_FAILURE() << "accepted " << c.script;
        } catch (const ScriptError& e) {
            // The messages are matched as substrings, so the last two cases can leave out the line
            // prefix.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(AdsScriptFixture, EachOutcomeDecidesTheNextShow) {
    struct Case {
        const char* line;
        std::vector<std::string> heard;
    };
    for (const Case& c :
         {Case{"ads rewarded watch", {"reward", "hidden"}}, Case{"ads rewarded skip", {"hidden"}},
          Case{"ads rewarded fail-display", {"display failed"}}, Case{"ads rewarded no-fill", {"no fill"}}}) {
        heard.clear();
        runner.LoadText(c.line);
        Frames(1);
        // The line must have run before the load, because no-fill already acts on loading.
        ASSERT_TRUE(runner.finished());
        ShowOneRewarded();
        EXPECT_EQ(heard, c.heard) << c.line;
    }
}
