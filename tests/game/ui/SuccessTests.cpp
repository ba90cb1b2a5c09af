// The success screen: panel and caption entrance, the next button's delayed entrance and
// pulse, and the next press that offers an interstitial and asks for the next level once.
#include "framework/ui/ButtonColor.h"
#include "game/ui/Success.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Vandrel::UI::Success;

namespace {

// Tests the success screen from the win to the next level. The set-up loads the scene, presses
// play and steps until the level runs, so each test starts 1.5 s into the run with no win yet. A
// win is raised as an event rather than played, and the tests then step whole frames of 1/8 s, so
// the screen's delays are checked against frame counts. Presses go through real pointer input,
// which lets the splash or an ad cover the button.
struct SuccessTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadScene();
        Events::PlayButtonPressed.Call();
        Seconds(0.5f);
    }
    Success& success() { return Screen<Success>("SuccessScreen"); }
    void Win() { Events::PlayerReachedFinish.Call(); }
};

TEST_F(SuccessTest, WinningHidesTheGameLayerAndShowsTheSuccessScreen) {
    Win();
    EXPECT_TRUE(IsUp("SuccessScreen"));
    Seconds(0.5f);
    EXPECT_FALSE(IsUp("GameScreen"));
    EXPECT_FALSE(IsUp("Progress"));
}

TEST_F(SuccessTest, PanelSpringsOpenAfterTheShowTimeThenTheCaptionSlidesIn) {
    Win();
    auto& panel = *success().successHolder;
    auto& caption = *success().successText;
    EXPECT_EQ(panel.GetScaleY(), 0.0f);
    Seconds(success().showTime + kFrame);
    EXPECT_EQ(caption.GetAnchoredPositionX(), -1200.0f) << "waits off screen for the panel";
    Seconds(0.25f + kFrame);
    EXPECT_FLOAT_EQ(panel.GetScaleY(), 1.0f);
    EXPECT_NE(caption.GetAnchoredPositionX(), -1200.0f) << "sliding in";
    // Steps are rounded up to whole frames: 0.4 + 0.125 s becomes 5 frames, or 0.625 s, enough for
    // the slide to end.
    Seconds(0.4f + kFrame);
    EXPECT_FLOAT_EQ(caption.GetAnchoredPositionX(), 0.0f);
}

TEST_F(SuccessTest, NextIgnoresTapsForItsFirstNineTenthsOfASecondThenPulses) {
    Win();
    auto& rec = Record();
    auto& next = *success().nextButton;
    Frame();
    EXPECT_EQ(next.target->transform().localScale().x, 0.0f) << "grows from nothing";
    // One frame and these four make 0.625 s; the tap's two frames end at 0.875 s, still short of
    // 0.9 s.
    Seconds(0.5f);
    Tap("NextButton");  // 0.75 s in
    EXPECT_EQ(rec.Count("ResetAvailable"), 0u);
    EXPECT_FALSE(next.IsInteractable());
    Seconds(0.25f);  // past 0.9 s
    EXPECT_TRUE(next.IsInteractable());
    const float before = next.GetScaleX();
    Frame();
    EXPECT_NE(next.GetScaleX(), before) << "pulsing";
}

TEST_F(SuccessTest, NextAsksForTheNextLevelOnceThroughTheSplash) {
    Win();
    // Eight frames take the button past its 0.9 s of ignoring taps.
    Seconds(1.0f);
    auto& rec = Record();
    DoubleTap("NextButton");  // the second tap lands on the splash
    Seconds(1.5f);
    // The win was stored when it came: next only moves on, it never counts it again.
    EXPECT_EQ(
        Only(rec, {"ResetAvailable", "RequestReset", "RequestSplash", "RequestForceReset", "RequestLevelIncrease"}),
        (std::vector<std::string>{"ResetAvailable", "RequestReset", "RequestSplash", "RequestForceReset"}));
    // The stored number counts won levels, so 1 stored means that level 2 is being played.
    EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), 2);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(Vandrel::LevelsManager::LevelKey), 1);
    EXPECT_FALSE(IsUp("SuccessScreen"));
    EXPECT_TRUE(IsUp("StartScreen"));
}

TEST_F(SuccessTest, NextWithinTheCoolDownShowsNoInterstitialButStillMovesOn) {
    // An ad is set to succeed, so the missing call below comes from the cool-down: only about 3 s
    // of its 60 s have passed at the tap.
    ads->QueueOutcome(Engine::AdFormat::Interstitial, Engine::AdsMediation::Outcome::Show);
    Seconds(0.5f);
    Win();
    Seconds(1.0f);
    Tap("NextButton");
    EXPECT_EQ(CallCount("ShowInterstitial"), 0) << "the first one may come only after the cool-down";
    Seconds(1.5f);
    EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), 2);
}

TEST_F(SuccessTest, NextAfterTheCoolDownShowsTheInterstitialOverTheGame) {
    // Runs to 61 s of game time, the set-up's 1.5 s included, one second past the cool-down.
    StepUntil(monetization.interstitialCoolDownTime + 1.0);
    Win();
    Seconds(1.0f);
    Tap("NextButton");
    EXPECT_EQ(CallCount("ShowInterstitial"), 1);
    Frame(2);
    EXPECT_TRUE(IsUp("Interstitial"));
    // The fixture turns headless mode off, so the ad stays up until it is closed, here by its own
    // button.
    Tap("AdCloseButton");
    Frame(2);
    EXPECT_FALSE(IsUp("Interstitial"));
    // Checks the mediation as well as the overlay, since a hidden overlay alone would not show
    // that the ad has ended.
    EXPECT_FALSE(ads->CurrentAd().has_value());
}

}  // namespace
