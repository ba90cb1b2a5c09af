// The success screen's rewards: the level's coins counted up from 0, then the multiplier
// offer. A watched video raises MultiplyCoinsCountOnLevel(3): the shown count and the stored
// total follow CoinsManager's handler. A video closed early and no video to show both
// leave the plain count, and the next button works whatever happened. Stars follow their
// rule, and the unlock bar fills one step a win until its look can be claimed.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/LevelsManager.h"
#include "game/meta/LevelRewards.h"
#include "game/meta/SuccessRewards.h"
#include "game/meta/UnlockBar.h"
#include "game/meta/Wardrobe.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Engine::AdFormat;
using Outcome = Engine::AdsMediation::Outcome;
using Korvask::Events;
using Vandrel::CoinsManager;
using Vandrel::LevelRewards;
using Vandrel::UI::SuccessRewards;

namespace {

// The tests drive the game with raised events, taps and simulated seconds, then read the result
// from the screen, the coin totals and the captured reports.
struct SuccessRewardsTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadScene();
        managers->AddComponent<LevelRewards>();
    }
    /// Plays a level that pays `coins` and wins it; the screen has counted them up after.
    void WinWith(int coins) {
        // The coins must come in between play and the finish, so that they belong to the level
        // being won.
        Events::PlayButtonPressed.Call();
        Seconds(0.5f);
        CoinsManager::IncreaseCoins(coins);
        Events::PlayerReachedFinish.Call();
        // The wait grows with the configured count-up time, so a retuned count has still ended
        // before a test reads it or taps.
        Seconds(0.25f + LevelRewards::Settings().coinsCountUpTime + 0.5f);
    }
    SuccessRewards& rewards() { return Screen<SuccessRewards>("SuccessScreen"); }
    std::string Shown(const std::string& text) { return Object(text).GetComponent<Engine::Text>()->text; }
    int MultiplierReports(const std::string& choice) {
        int n = 0;
        // The name is compared first, so "choice" is looked up only in reports of the multiplier.
        for (const auto& r : reports)
            if (r.name == "coins_multiplier" && r.params["choice"] == choice) ++n;
        return n;
    }
    void NextMovesOn() {
        // Recording starts before the tap, so the reset this tap asks for is seen. Call this
        // helper last: it leaves the success screen for the start screen.
        auto& rec = Record();
        Tap("NextButton");
        Seconds(1.5f);
        EXPECT_EQ(rec.Count("RequestReset"), 1u) << "next always works";
        EXPECT_TRUE(IsUp("StartScreen"));
    }
};

TEST_F(SuccessRewardsTest, CountsTheLevelsCoinsUpFromZeroThenOffersTheMultiplier) {
    Events::PlayButtonPressed.Call();
    Seconds(0.5f);
    CoinsManager::IncreaseCoins(40);
    Events::PlayerReachedFinish.Call();
    // This moment must fall inside the count: the checks below need a number strictly between 0
    // and 40, so a much shorter count-up time would break them.
    Seconds(0.25f);
    EXPECT_FALSE(IsUp("MultiplyButton")) << "no offer while counting";
    const int midway = rewards().ShownCoins();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 40);
    EXPECT_EQ(Shown("CoinsText"), "+" + std::to_string(midway));
    // Unlike the wait in WinWith, this one is fixed: the count has to be over 1.25 s after the
    // finish.
    Seconds(1.0f);
    EXPECT_EQ(Shown("CoinsText"), "+40");
    EXPECT_TRUE(IsUp("MultiplyButton"));
}

TEST_F(SuccessRewardsTest, AWatchedVideoTriplesTheLevelsCoinsShownAndStored) {
    WinWith(12);
    // The outcome is queued before the tap, so it is there when the video is asked for.
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Watch);
    auto& rec = Record();
    ASSERT_TRUE(rewards().multiplyButton->IsInteractable());
    Tap("MultiplyButton");
    EXPECT_EQ(CallCount("ShowRewardedAd"), 1);
    Seconds(3.5f);
    EXPECT_EQ(rec.Count("MultiplyCoinsCountOnLevel"), 1u);
    // 12 coins times 3 is 36. The total held nothing before this level, so it must also read 36:
    // the 12 already paid plus 24 more.
    EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), 36);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 36);
    EXPECT_EQ(CoinsManager::GetCoinsMultiplierOnLevel(), 3);
    EXPECT_EQ(Shown("CoinsText"), "+36");
    EXPECT_FALSE(IsUp("MultiplyButton")) << "one multiplier a level";
    EXPECT_EQ(MultiplierReports("watched"), 1);
    NextMovesOn();
}

TEST_F(SuccessRewardsTest, AVideoClosedEarlyLeavesThePlainCount) {
    WinWith(12);
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Skip);
    auto& rec = Record();
    Tap("MultiplyButton");
    Seconds(2.0f);
    // The event itself must not be raised, not even with a multiplier of 1.
    EXPECT_EQ(rec.Count("MultiplyCoinsCountOnLevel"), 0u);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 12);
    EXPECT_EQ(Shown("CoinsText"), "+12");
    EXPECT_EQ(MultiplierReports("skipped"), 1);
    NextMovesOn();
}

TEST_F(SuccessRewardsTest, NoVideoToShowLeavesThePlainCountAndSaysSo) {
    // Set before the level is won, so the offer meets an ad service with nothing to show. The
    // button still takes the tap and answers through its label.
    ads->SetNoFill(AdFormat::Rewarded);
    Frame(2);
    WinWith(12);
    auto& rec = Record();
    Tap("MultiplyButton");
    Seconds(0.5f);
    EXPECT_EQ(rec.Count("MultiplyCoinsCountOnLevel"), 0u);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 12);
    EXPECT_EQ(Shown("CoinsText"), "+12");
    EXPECT_EQ(rewards().multiplyLabel->text, "NO VIDEO");
    EXPECT_EQ(MultiplierReports("no_fill"), 1);
    NextMovesOn();
}

TEST_F(SuccessRewardsTest, AReportOfTheVideoNamesItsOwnPlacementAndTheRevivesStaysAsItWas) {
    WinWith(5);
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Watch);
    Tap("MultiplyButton");
    Seconds(3.5f);
    // Comparing the whole list also catches a second start, or a start under another placement.
    std::vector<std::string> placements;
    for (const auto& r : reports)
        if (r.name == "video_ads_available" && r.params["result"] == "start") placements.push_back(r.params["placement"]);
    EXPECT_EQ(placements, std::vector<std::string>{"coins_multiplier"});
    EXPECT_EQ(Vandrel::MonetizationManagerBrenmoorGames::RevivePlacement, std::string("revive"));
}

TEST(LevelRewardsStars, FollowTheRule) {
    struct Case {
        bool revived;
        int shots, par, stars;
    };
    // A win is worth three stars, less one for a revive and one for going over par. Shots equal to
    // par are not over it. Revived with 9 shots at par 6 gives 3 - 1 - 1 = 1.
    for (const Case& c : {Case{false, 6, 6, 3}, Case{false, 7, 6, 2}, Case{true, 6, 6, 2}, Case{true, 9, 6, 1},
                          Case{false, 1, 0, 2} /* no par: no third star */}) {
        EXPECT_EQ(LevelRewards::Stars(c.revived, c.shots, c.par), c.stars)
            << "revived " << c.revived << ", shots " << c.shots << ", par " << c.par;
    }
}

TEST_F(SuccessRewardsTest, StarsShowTheRuleEarnedOnesGold) {
    Events::PlayButtonPressed.Call();
    Seconds(0.5f);
    const int par = LevelRewards::Par();
    // Without a par the third star cannot be earned, so two stars would prove nothing about the
    // extra shot.
    ASSERT_GT(par, 0) << "level 1 has a par";
    for (int i = 0; i < par + 1; ++i) Events::PlungerShoot.Call();  // one shot over par
    Events::PlayerReachedFinish.Call();
    Seconds(1.0f);
    EXPECT_EQ(LevelRewards::LastStars(), 2);
    // The sprite path tells an earned star from a grey one. Two stars fill from the left, so only
    // the right one stays grey.
    auto sprite = [&](const char* star) { return Object(star).GetComponent<Engine::Image>()->spritePath(); };
    EXPECT_EQ(sprite("StarLeft"), "ui/sprites/Star.png");
    EXPECT_EQ(sprite("StarMiddle"), "ui/sprites/Star.png");
    EXPECT_EQ(sprite("StarRight"), "ui/sprites/StarGrey.png");
}

TEST_F(SuccessRewardsTest, TheUnlockBarFillsAThirdAWinThenItsLookIsClaimedAndWorn) {
    const int steps = LevelRewards::Settings().levelsPerUnlock;
    // The fill check below divides by a literal 3, so another setting must stop the test here.
    ASSERT_EQ(steps, 3);
    // Taken before the first win, because a claim moves the target on to another look.
    const Vandrel::Look* target = Vandrel::UnlockBar::Target();
    ASSERT_NE(target, nullptr);
    for (int win = 1; win <= steps; ++win) {
        WinWith(1);
        EXPECT_EQ(Vandrel::UnlockBar::Filled(steps), win);
        EXPECT_NEAR(rewards().barFill->fillAmount, win / 3.0f, 1e-4f);
        EXPECT_EQ(IsUp("ClaimButton"), win == steps) << "win " << win;
        // The last win stays on the success screen, where the claim button is.
        if (win < steps) {
            Tap("NextButton");
            Seconds(1.5f);
        }
    }
    const int coins = CoinsManager::GetCoinsCount();
    Tap("ClaimButton");
    Frame();
    EXPECT_TRUE(Vandrel::Wardrobe::IsOwned(*target));
    EXPECT_TRUE(Vandrel::Wardrobe::IsWorn(*target));
    EXPECT_EQ(CoinsManager::GetCoinsCount(), coins) << "claimed, not bought";
    // A claim empties the bar, so the next look starts again from no steps.
    EXPECT_EQ(Vandrel::UnlockBar::Filled(steps), 0);
    EXPECT_FALSE(IsUp("ClaimButton"));
    EXPECT_NE(Vandrel::UnlockBar::Target(), target) << "the next look is another one";
}

}  // namespace
