// The failure screen: its buttons' entrance and pulse, the revive press through a rewarded
// ad (watched, skipped, none ready, pressed twice) and the replay that rebuilds the level.
#include "game/ui/Lose.h"

#include "framework/ui/ButtonColor.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Engine::AdFormat;
using Outcome = Engine::AdsMediation::Outcome;
using Vandrel::UI::Lose;

namespace {

// The set-up brings the scene into play, and each test then raises PlayerWaitsForRevive to bring
// up the failure screen. Taps go through the real input path, so a button that is not yet
// interactable or is covered by an ad behaves as it would for a player. Results are read from the
// recorded events, the number of ad calls and which screens are up. An ad's outcome is queued
// before the press that shows it.
struct LoseTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadScene();
        Events::PlayButtonPressed.Call();
        Seconds(0.5f);
    }
    Lose& lose() { return Screen<Lose>("LoseScreen"); }
    /// The player is caught and the failure screen's buttons have become clickable.
    void Caught() {
        Events::PlayerWaitsForRevive.Call();
        // Ten frames, past the 1 s mark at which both buttons are already interactable.
        Seconds(1.25f);
    }
};

TEST_F(LoseTest, ReviveStartsToPulseAtOnePointOneSecondsAndReplayNever) {
    Events::PlayerWaitsForRevive.Call();
    EXPECT_TRUE(IsUp("LoseScreen"));
    EXPECT_TRUE(IsUp("GameScreen")) << "the failure screen shows over the game layer";
    auto& revive = *lose().reviveButton;
    auto& replay = *lose().replayButton;
    Seconds(1.0f);
    EXPECT_TRUE(revive.IsInteractable());
    EXPECT_TRUE(replay.IsInteractable());
    EXPECT_FLOAT_EQ(revive.GetScaleX(), 1.0f) << "no pulse before 1.1 s";
    Seconds(0.25f);
    // The flags hold any pulse seen during six frames (0.75 s), because the scale swings back and
    // a single frame could catch it at rest.
    bool revivePulsed = false, replayPulsed = false;
    for (int i = 0; i < 6; ++i) {
        Frame();
        revivePulsed = revivePulsed || revive.GetScaleX() > 1.01f;
        replayPulsed = replayPulsed || replay.GetScaleX() > 1.01f;
    }
    EXPECT_TRUE(revivePulsed);
    EXPECT_FALSE(replayPulsed);
}

TEST_F(LoseTest, ButtonsIgnoreTapsWhileTheyGrowIn) {
    auto& rec = Record();
    Events::PlayerWaitsForRevive.Call();
    // Half a second in, the buttons are on the screen but still growing, so the taps land on them
    // and must be ignored.
    Seconds(0.5f);
    Tap("ReplayButton");
    Tap("ReviveButton");
    EXPECT_EQ(rec.Count("ResetAvailable"), 0u);
    EXPECT_EQ(CallCount("ShowRewardedAd"), 0);
}

TEST_F(LoseTest, WatchedAdRevivesAndHidesTheScreen) {
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Watch);
    Caught();
    // Recording starts after the screen is up, so the events that led to it stay out of the lists
    // compared below.
    auto& rec = Record();
    Tap("ReviveButton");
    Frame(2);
    EXPECT_TRUE(IsUp("Rewarded")) << "the test ad plays over the game";
    Seconds(2.5f);
    // The exact list checks three things at once: the order of the two accept events, that each
    // came once, and that no decline was raised.
    EXPECT_EQ(Only(rec, {"PreReviveAccepted", "PostReviveAccepted", "ReviveDeclined"}),
              (std::vector<std::string>{"PreReviveAccepted", "PostReviveAccepted"}));
    Seconds(0.5f);
    EXPECT_FALSE(IsUp("LoseScreen"));
    EXPECT_FALSE(IsUp("Rewarded"));
    EXPECT_TRUE(IsUp("GameScreen"));
}

TEST_F(LoseTest, SkippedAdDeclinesAndLeavesBothButtonsAvailable) {
    // The outcomes are used in order: the first press gets the skip and the second press the
    // watched ad.
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Skip);
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Watch);
    Caught();
    auto& rec = Record();
    Tap("ReviveButton");
    Seconds(1.0f);
    EXPECT_EQ(rec.Count("ReviveDeclined"), 1u);
    EXPECT_EQ(rec.Count("PreReviveAccepted"), 0u);
    EXPECT_TRUE(IsUp("LoseScreen"));
    EXPECT_TRUE(lose().reviveButton->IsInteractable());
    // The revive can be pressed again.
    Tap("ReviveButton");
    Seconds(2.5f);
    EXPECT_EQ(rec.Count("PreReviveAccepted"), 1u);
}

TEST_F(LoseTest, ReviveWithNoAdReadyChangesNothing) {
    ads->SetNoFill(AdFormat::Rewarded);
    Frame(2);
    Caught();
    auto& rec = Record();
    Tap("ReviveButton");
    Seconds(1.0f);
    // Counts cannot be negative, so a sum of zero means that neither event was raised.
    EXPECT_EQ(rec.Count("PreReviveAccepted") + rec.Count("ReviveDeclined"), 0u);
    EXPECT_EQ(CallCount("ShowRewardedAd"), 0);
    EXPECT_TRUE(IsUp("LoseScreen"));
    EXPECT_FALSE(IsUp("Rewarded"));
}

TEST_F(LoseTest, DoubleTappedReviveShowsOneAdAndRevivesOnce) {
    // Two watched outcomes are queued so that a second ad, if one were shown, would also revive
    // and be caught by the counts.
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Watch);
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Watch);
    Caught();
    auto& rec = Record();
    DoubleTap("ReviveButton");  // the second tap lands on the ad
    Seconds(3.0f);
    EXPECT_EQ(CallCount("ShowRewardedAd"), 1);
    EXPECT_EQ(rec.Count("PreReviveAccepted"), 1u);
}

TEST_F(LoseTest, ClosingTheRewardedAdBeforeItsRewardDeclines) {
    Caught();
    auto& rec = Record();
    Tap("ReviveButton");  // no outcome queued: the ad plays until it is closed
    Frame(2);
    ASSERT_TRUE(IsUp("Rewarded"));
    // The countdown is still running after two frames, which shows that the close below comes
    // before the reward is earned.
    EXPECT_EQ(Object("Countdown").GetComponent<Engine::Text>()->text, "REWARD IN 2");
    Tap("AdCloseButton");
    Frame(2);
    EXPECT_FALSE(IsUp("Rewarded"));
    EXPECT_EQ(rec.Count("ReviveDeclined"), 1u);
    EXPECT_TRUE(IsUp("LoseScreen"));
}

TEST_F(LoseTest, ReplayRebuildsTheSameLevelThroughTheSplash) {
    Caught();
    auto& rec = Record();
    // The second tap must add nothing: a replay accepted twice would repeat events in the exact
    // list below.
    DoubleTap("ReplayButton");
    Seconds(1.5f);
    EXPECT_EQ(Only(rec, {"ResetAvailable", "RequestReset", "RequestSplash", "RequestForceReset"}),
              (std::vector<std::string>{"ResetAvailable", "RequestReset", "RequestSplash", "RequestForceReset"}));
    // A replay must not count as a win, so no increase is requested and the level stays at 1.
    EXPECT_EQ(rec.Count("RequestLevelIncrease"), 0u);
    EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), 1);
    EXPECT_FALSE(IsUp("LoseScreen"));
    EXPECT_TRUE(IsUp("StartScreen"));
}

}  // namespace
