// The test ads drawn over the game: the banner strip, the full-screen ads with their close
// buttons and the rewarded countdown, and taps that never reach the game beneath.
#include "game/ui/TestAdOverlay.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "tests/game/RealGame.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Vandrel::UI::TestAdOverlay;

namespace {

struct TestAdOverlayTest : ScreensFixture {
    void SetUp() override {
        adsOptions = "latency=0,init-delay=0,reward-time=2,close-delay=1";
        ScreensFixture::SetUp();
        LoadScene();
    }
};

TEST_F(TestAdOverlayTest, CountdownReadsWholeSecondsUntilTheReward) {
    struct Case {
        float left;
        bool granted;
        const char* text;
    };
    for (const Case& c : {Case{5.0f, false, "REWARD IN 5"}, Case{4.2f, false, "REWARD IN 5"},
                          Case{0.1f, false, "REWARD IN 1"}, Case{0.0f, true, "REWARD GRANTED"}}) {
        EXPECT_EQ(TestAdOverlay::CountdownText(c.left, c.granted), c.text) << c.left;
    }
}

TEST_F(TestAdOverlayTest, BannerStripShowsWhileTheGameShowsItsBanner) {
    ASSERT_FALSE(ads->Banners().empty()) << "the monetisation manager made its banner";
    EXPECT_TRUE(IsUp("Banner"));
    ads->HideBanner(monetization.bannerAdUnitId);
    Frame();
    EXPECT_FALSE(IsUp("Banner"));
}

TEST_F(TestAdOverlayTest, BannerIsANeutralAdPlaceholderOfABannersSize) {
    ASSERT_TRUE(IsUp("Banner"));
    Engine::GameObject& banner = Object("Banner");
    // A 320 x 50 banner, however large the canvas draws it.
    const glm::vec2 size = banner.rectTransform()->sizeDelta;
    EXPECT_FLOAT_EQ(size.x / size.y, 320.0f / 50.0f);
    // One text on it, the word a real placement would carry, and nothing else to read.
    std::vector<std::string> texts;
    banner.VisitTree(true, [&](const Engine::GameObject& go) {
        if (const auto* text = go.GetComponent<Engine::Text>()) texts.push_back(text->text);
        return true;
    });
    EXPECT_EQ(texts, std::vector<std::string>{"Ad"});
}

TEST_F(TestAdOverlayTest, InterstitialCloseButtonAppearsOnceTheAdMayBeClosed) {
    ads->ShowInterstitial(monetization.interstitialAdUnitId);
    Frame(2);
    ASSERT_TRUE(IsUp("Interstitial"));
    EXPECT_FALSE(Object("Interstitial").ChildObject(2).activeSelf()) << "not closable at first";
    EXPECT_FALSE(Object("Creative").GetComponent<Engine::Text>()->text.empty());
    Seconds(1.25f);
    EXPECT_TRUE(Object("Interstitial").ChildObject(2).activeSelf());
}

TEST_F(TestAdOverlayTest, TapsOnAnAdNeverReachTheGameAndCountAsClicks) {
    auto& rec = Record();
    ads->ShowRewardedAd(monetization.rewardedAdUnitId);
    Frame(2);
    Tap("PlayButton");  // the start screen is beneath the ad
    Frame(2);
    EXPECT_EQ(rec.Count("PlayButtonPressed"), 0u);
    EXPECT_EQ(CountResults("rewarded", "\"clicked\""), 1);
    EXPECT_TRUE(ads->CurrentAd().has_value()) << "a click does not close the ad";
}

TEST_F(TestAdOverlayTest, RewardedCountdownRunsDownToTheReward) {
    ads->ShowRewardedAd(monetization.rewardedAdUnitId);
    Frame(2);
    ASSERT_TRUE(IsUp("Rewarded"));
    auto& countdown = *Object("Countdown").GetComponent<Engine::Text>();
    EXPECT_EQ(countdown.text, "REWARD IN 2");
    Seconds(1.25f);
    EXPECT_EQ(countdown.text, "REWARD IN 1");
    Seconds(1.0f);
    EXPECT_EQ(countdown.text, "REWARD GRANTED");
}

}  // namespace

// The ad stands for the screen a phone's SDK puts over the app: in the main scene it sits
// on a canvas of its own that draws after (over) the game's and is hit first, so nothing the
// game adds to its canvas (a floating word, a "+N") can draw over an ad.
TEST(TestAdOverlayInTheScene, DrawsOnACanvasOfItsOwnAboveTheGames) {
    GameTest::RealGame game(1);
    game.Load();
    game.Frames(2);
    Engine::GameObject* overlay = Engine::GameObject::Find("AdsOverlay");
    Engine::GameObject* gameCanvasObject = Engine::GameObject::Find("Canvas");
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(gameCanvasObject, nullptr);
    Engine::Canvas* adsCanvas = overlay->GetComponentInParent<Engine::Canvas>();
    Engine::Canvas* gameCanvas = gameCanvasObject->GetComponent<Engine::Canvas>();
    ASSERT_NE(adsCanvas, nullptr);
    EXPECT_NE(adsCanvas, gameCanvas);
    const std::vector<Engine::Canvas*> order = Engine::Canvas::ActiveCanvases();
    const auto ads = std::find(order.begin(), order.end(), adsCanvas);
    const auto under = std::find(order.begin(), order.end(), gameCanvas);
    ASSERT_NE(ads, order.end());
    ASSERT_NE(under, order.end());
    EXPECT_GT(ads - order.begin(), under - order.begin());
    EXPECT_EQ(ads + 1, order.end());  // nothing draws after it
}
