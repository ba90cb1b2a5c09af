// More of the game's screens played by the real binary, headless: haptics and their rate
// limiter, the settings panel, the tutorial of level 1 (marker and overlay), which screen
// is up at each moment of the flow, and presses that come too early or too often. The
// first half is GameScreensScenarioTests.cpp; the two are apart so each compiles quickly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "scenarios/GameScreensScenario.h"

namespace {

using namespace Scenario;

// ---------------------------------------------------------------------------------------
// Haptics and the settings panel

constexpr int kNoValue = -12345;

// One row of the limiter table: the script's requests and the number of medium impacts expected in
// the log of the whole run. The count includes those caused by real events such as a press of
// play, so a script must not add taps whose haptics the row leaves out.
struct HapticCase {
    const char* name;
    int vibro;  // stored switch before the run, kNoValue for a new player
    const char* script;
    size_t impacts;
};
// GoogleTest finds this overload by the argument's namespace and prints the case name in failure
// messages. Without it the struct would be shown as raw bytes.
void PrintTo(const HapticCase& c, std::ostream* out) { *out << c.name; }

// GameRunner supplies Play, Save and Saved. TestWithParam already brings in the Test base, so the
// row's data and the runner meet in one fixture.
class HapticRateLimiter : public ::testing::TestWithParam<HapticCase>, protected GameRunner {};

// The stored switch is written before the game starts, so the run loads it like a returning
// player's. The closing wait of 30 frames, half a second, gives an impact that is merely delayed
// time to reach the log and be counted.
TEST_P(HapticRateLimiter, LetsOneImpactThroughPerDelay) {
    const HapticCase& c = GetParam();
    if (c.vibro != kNoValue) Save("vibro", c.vibro);
    const GameRun run = Play(WaitForStartScreen() + c.script + "wait 30\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.LogCount("Haptic pattern: medium impact"), c.impacts) << run.log;
    // Checked for each row, so an impact that went out with rumble fails the test even when the
    // number of impacts is right.
    EXPECT_EQ(run.LogCount("with rumble"), 0u);
}

// The waits sit on both sides of the delay: three requests with 4 frames between them give 1
// impact, two requests 10 frames apart give 2. In ARigidRequestLeavesTheLimiterAlone the first
// limited request and the rigid one are felt and the last is swallowed, giving 2; a rigid request
// that cleared the limiter would give 3. A stored 2 must act like 0, not like any non-zero value.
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

// Plays the level to its end and compares the haptic log with the event trace, so the expected
// number of warnings follows the kills that really happened instead of a fixed figure.
TEST_F(GameScreensScenario, KillsAndAWinPlayTheirOwnPatternsOutsideTheLimiter) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel1) + "wait 5\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The last stage loses two enemies in one frame: each kill is felt.
    EXPECT_GE(run.Count("EnemyKilled"), 4u);
    // Equality is what shows the limiter is not involved: two kills in one frame sent through a
    // limiter that passes one impact per delay would leave the warnings one short. The minimum of
    // four kills above keeps this from passing as 0 equals 0.
    EXPECT_EQ(run.LogCount("Haptic pattern: warning"), run.Count("EnemyKilled"));
    EXPECT_EQ(run.LogCount("Haptic pattern: success"), 1u);
    EXPECT_EQ(run.LogCount("Haptic pattern: failure"), 0u);
}

// One row of the settings table. vibroBefore is stored ahead of the run and vibroAfter is read
// back afterwards; kNoValue in the first stores nothing, and in the second expects that the run
// stored nothing either.
struct SettingsCase {
    const char* name;
    int vibroBefore;
    const char* script;
    size_t impacts;
    int vibroAfter;
};
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class SettingsPanelTaps : public ::testing::TestWithParam<SettingsCase>, protected GameRunner {};

// Checks two results of the same taps: what was felt, through the log, and what was kept, through
// the saved value. A switch that changed only the running game would pass the first check and fail
// the second.
TEST_P(SettingsPanelTaps, FlipTheSwitchAndTapBack) {
    const SettingsCase& c = GetParam();
    if (c.vibroBefore != kNoValue) Save("vibro", c.vibroBefore);
    const GameRun run = Play(WaitForStartScreen() + c.script + "wait 30\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.LogCount("Haptic pattern: medium impact"), c.impacts) << run.log;
    EXPECT_EQ(Saved("vibro"), c.vibroAfter);
}

// The impacts add up along the script: unfolding gives 2, switching off adds 0, switching back on
// adds 1, folding adds 1, hence 2, 2, 3 and 4. From a stored 2 the haptics start off, so unfolding
// is silent and the 1 impact comes from switching on, which stores 1. The waits of 30 frames let
// the panel unfold before its switch is tapped; AFoldedSwitchTakesNoTaps shows that an earlier tap
// does nothing.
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

// Two runs are needed because the first ends in a script error on purpose: its last tap looks for
// a button that must be gone. The second goes on through a lost level and a replay to the start
// screen.
TEST_F(GameScreensScenario, TheSettingsPanelLeavesWithPlayAndComesBackFolded) {
    // Left open, then play: the panel is gone during the level.
    const GameRun during = Play(WaitForStartScreen() + "tap-ui SettingsButton\nwait 30\n" + PressPlay() +
                            "wait-seconds 1\ntap-ui SettingsButton\nquit\n");
    // Code 2 alone would not tell which step failed, so the message must also name the settings
    // button. An earlier step that failed would leave a different message.
    EXPECT_EQ(during.exitCode, 2);
    EXPECT_NE(during.errors.find("no active UI object named 'SettingsButton'"), std::string::npos) << during.errors;

    // Left open, a level lost and replayed: back folded, so its switch takes no tap.
    const GameRun after = Play(WaitForStartScreen() + "tap-ui SettingsButton\nwait 30\n" + PressPlay() + GetCaught() +
                           Replay() + WaitForStartScreen() + "tap-ui HapticButton\nwait 30\nquit\n");
    // Code 0 means the tap found the switch: a folded switch is still an active object and merely
    // ignores the press. That is why the saved value is checked next and no script error is
    // expected.
    ASSERT_EQ(after.exitCode, 0) << after.errors;
    // A tap that got through would have flipped the switch and stored 0, as in the
    // SwitchingOffIsSilent row. Nothing stored therefore means the panel came back folded.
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

// Builds one script for the whole level by repeating arrive, shoot twice and clear for each stage
// in the level's data. Clearing by event keeps the test about the marker: a shot that misses its
// enemy does not stop the ride to the next stage.
TEST_F(GameScreensScenario, FollowingTheTutorialMarkerTakesEveryShotOfLevelOne) {
    std::string script = WaitForStartScreen() + PressPlay();
    const size_t stages = StagePercents(kLevel1).size();
    for (size_t i = 0; i < stages; ++i) script += ArriveAtStage() + ShootAtTheMarkerTwice() + ClearStage();
    const GameRun run = Play(script + "until GamePostSucceed timeout 30\nquit\n");
    // Each of the shots found the marker on screen.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.LogCount("[error]"), 0u) << run.log;  // every step found its enemy or shoot point

    // Arrivals cut the trace into stages: stage i runs from its own arrival up to the next one,
    // and the last stage runs to the end of the trace.
    const auto reached = run.All("PlayerReachedStage");
    // Must stop the test on a mismatch, because the loop below indexes the arrivals by stage
    // number.
    ASSERT_EQ(reached.size(), stages);
    for (size_t i = 0; i < stages; ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        const size_t end = i + 1 < stages ? reached[i + 1] : run.trace.size();
        EXPECT_EQ(run.Count("PlungerShoot", reached[i], end), 2u);
        // Clicks are gathered from this stage's slice, so the press of play before the first
        // arrival is not among them. The first argument of a click is its position as an array of
        // x and y.
        std::vector<Json> clicks;
        for (size_t k = reached[i]; k < end; ++k)
            if (run.trace[k].name == "PointerClick") clicks.push_back(run.trace[k].args.at(0));
        // Exactly two clicks for two shots: an extra click would mean a tap that did not fire, and
        // fewer would make the indexing below invalid.
        ASSERT_EQ(clicks.size(), 2u);
        // The second shot went to the second target, not the first one again.
        const double dx = clicks[1][0].get<double>() - clicks[0][0].get<double>();
        const double dy = clicks[1][1].get<double>() - clicks[0][1].get<double>();
        // Straight-line distance in click coordinates, so either axis may carry the difference: 30
        // across and 30 down is about 42.4 and passes, 30 on one axis alone fails.
        EXPECT_GT(std::hypot(dx, dy), 40.0);
    }
}

// One marker position to check. The stage counts from 0 and is also the number of stages played
// before it, so for stage 0 the stagesBefore text is not used. shotsHere tells which step of the
// stage is looked at.
struct MarkerCase {
    const char* name;
    const char* stagesBefore;  // what the earlier stages got: "2" shots each, or "1" shot then left
    int stage;
    int shotsHere;
    const char* target;  // the scene object the marker should sit over
};
void PrintTo(const MarkerCase& c, std::ostream* out) { *out << c.name; }

class TutorialMarker : public ::testing::TestWithParam<MarkerCase>, protected GameRunner {};

// Measures where the marker is without reading the interface: the position of a tap on the marker
// is compared with that of a tap on the target's scene object. Both runs share the script up to
// the final tap, so the positions belong to the same moment.
TEST_P(TutorialMarker, SitsOverTheTargetOfTheStep) {
    const MarkerCase& c = GetParam();
    std::string script = WaitForStartScreen() + PressPlay();
    for (int i = 0; i < c.stage; ++i)
        script += ArriveAtStage() + (std::string(c.stagesBefore) == "2" ? ShootAtTheMarkerTwice() : "tap-ui ShootUI\n") +
                  ClearStage();
    script += ArriveAtStage();
    // Only the value 1 adds a shot; any other number is treated as 0. A row for a later step would
    // need this line extended.
    if (c.shotsHere == 1) script += "tap-ui ShootUI\nwait 6\n";
    // The same moment twice: one run taps the marker, the other the target itself.
    const GameRun marker = Play(script + "tap-ui ShootUI\nquit\n");
    const GameRun target = Play(script + "tap-world " + c.target + "\nquit\n");
    ASSERT_EQ(marker.exitCode, 0) << marker.errors;
    ASSERT_EQ(target.exitCode, 0) << target.errors;
    // Searches backwards because earlier taps also leave clicks. The loop tests i before lowering
    // it, so the body sees the last index down to 0 and an empty trace skips it, with no
    // wrap-around of the unsigned index.
    auto lastClick = [](const GameRun& run) {
        for (size_t i = run.trace.size(); i-- > 0;)
            if (run.trace[i].name == "PointerClick") return run.trace[i].args.at(0);
        // A null value stands for a run without clicks. The array check below turns it into a test
        // failure before anything is indexed.
        return Json();
    };
    const Json a = lastClick(marker);
    const Json b = lastClick(target);
    ASSERT_TRUE(a.is_array() && b.is_array());
    // The tolerance of 3 applies to each axis separately, far below the 40 units that
    // FollowingTheTutorialMarkerTakesEveryShotOfLevelOne demands between two targets, so a marker
    // on the wrong target should not slip through.
    EXPECT_NEAR(a[0].get<double>(), b[0].get<double>(), 3.0) << a.dump() << " vs " << b.dump();
    EXPECT_NEAR(a[1].get<double>(), b[1].get<double>(), 3.0) << a.dump() << " vs " << b.dump();
}

// The last row leaves stage 0 after one shot of two. The marker must then start stage 1 at its
// first target, the body, and not carry on from the unfinished step.
INSTANTIATE_TEST_SUITE_P(GameScreensScenario, TutorialMarker,
                         ::testing::Values(MarkerCase{"Stage0Head", "2", 0, 0, "Head"},
                                           MarkerCase{"Stage0WallShootPoint", "2", 0, 1, "ShootPoint"},
                                           MarkerCase{"Stage1Body", "2", 1, 0, "Body"},
                                           MarkerCase{"Stage1Barrel", "2", 1, 1, "Barrel"},
                                           MarkerCase{"Stage1BodyAfterStage0WasLeftHalfDone", "1", 1, 0, "Body"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Holds strings instead of the pointers used in the other tables, because these scripts are joined
// together at run time and must outlive the function that builds them.
struct OverlayCase {
    std::string name;
    std::string script;  // from the first frame to the moment of the look
    std::string object;
    bool visible;
};
void PrintTo(const OverlayCase& c, std::ostream* out) { *out << c.name; }

/// Looking is a tap on the object: found when it is on screen, a script error otherwise.
void ExpectOnScreen(GameRunner& runner, const OverlayCase& c) {
    // The look is the last step before quitting, so everything before it has to succeed in both
    // outcomes. Each look costs a run of its own, since a missing object ends the script.
    const GameRun run = runner.Play(c.script + "tap-ui " + c.object + "\nquit\n");
    if (c.visible) {
        EXPECT_EQ(run.exitCode, 0) << run.errors;
    } else {
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        // A missing scene object also ends a run with code 2, and so does an audio file that
        // cannot be written. Matching the full message proves that this very object was the one
        // not found.
        EXPECT_NE(run.errors.find("no active UI object named '" + c.object + "'"), std::string::npos) << run.errors;
    }
}

class TutorialOverlay : public ::testing::TestWithParam<OverlayCase>, protected GameRunner {};

TEST_P(TutorialOverlay, ShowsHintAndMarkerOnlyWhileAStepWaits) {
    // The fixture inherits GameRunner as protected, so the conversion to GameRunner& is allowed
    // here, inside a member, and not in outside code.
    ExpectOnScreen(*this, GetParam());
}

// Scripts grow from shared beginnings: started leads to atStage0, which leads to twoShots. A
// change to an early piece therefore moves the later moments too.
std::vector<OverlayCase> OverlayCases() {
    const std::string started = WaitForStartScreen() + PressPlay();
    const std::string atStage0 = started + ArriveAtStage();
    const std::string twoShots = atStage0 + ShootAtTheMarkerTwice() + "wait 2\n";
    // Ends 30 frames after the second press of play, before a stage is reached. That is the same
    // moment as BeforeTheFirstStage, so a replay must show the same three results.
    const std::string replayed = started + GetCaught() + Replay() + WaitForStartScreen() + PressPlay() + "wait 30\n";
    const std::string level2 = started + RideToTheFinish(kLevel1) + WaitForButtons() + Next() + WaitForStartScreen() +
                               PressPlay() + ArriveAtStage();
    // A moment is one script with several objects to look for, which keeps the long scripts from
    // being repeated in the table.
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
    // Flattens moments and looks into single cases: the 7 moments carry 18 looks, so 18 runs,
    // named for example FirstStep_Hint. GoogleTest needs these names to be unique, so an object
    // may appear once per moment.
    std::vector<OverlayCase> cases;
    for (const Moment& m : moments)
        for (const auto& [object, visible] : m.looks) cases.push_back({m.name + "_" + object, m.script, object, visible});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GameScreensScenario, TutorialOverlay, ::testing::ValuesIn(OverlayCases()),
                         [](const auto& info) { return info.param.name; });

// Works on a copy of the assets, so the changed setting does not reach the other tests.
TEST_F(GameScreensScenario, WithTheTutorialSwitchedOffLevelOneShowsNoOverlay) {
    const fs::path assets = CopyOfAssets();
    Json settings = ReadJson(assets / "settings/GameSettings.json");
    settings["hasTutorial"] = false;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game starts and reads it.
    std::ofstream(assets / "settings/GameSettings.json") << settings.dump(2);
    // The look comes at the first stage, where the hint and marker are up with the default
    // settings. Reaching the stage first also shows that the level itself still runs without its
    // tutorial.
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

// Each name is a script that brings the game to one state, and the table then asks about several
// objects in it. The result of the advertisement is set before the revive button is tapped, and
// the extra second after the event gives the screens time to change.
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
    // The early taps name the button twice and hit a bare screen point once. Exit code 0 shows
    // that the button was already there to be found under the cover, so the presses were swallowed
    // and not refused by the script.
    const GameRun run = Play("wait 3\ntap-ui PlayButton\nwait 5\ntap 270 480\nwait 5\ntap-ui PlayButton\n" +
                         WaitForStartScreen() + PressPlay() + "wait 5\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t play = run.Find("PlayButtonPressed");
    ASSERT_NE(play, npos);
    EXPECT_EQ(run.Count("PlayButtonPressed"), 1u);
    EXPECT_EQ(run.Count("GameStarted"), 1u);
    // The quotient is the length of the fade in frames, rounded down by the cast; the press that
    // counts must come in a later frame.
    EXPECT_GT(run.trace[play].frame, static_cast<int>(SplashFadeOut() / kFrameSeconds));
    // The range stops just before the accepted press, so a covered tap that leaked through to the
    // game as a click would be counted here.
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

// Sends the same press twice, once early and once after the buttons are in, and expects a single
// effect. The effect's time tells which of the two presses caused it.
TEST_P(ButtonsGrowingIn, IgnorePressesUntilTheyAreIn) {
    const EarlyPressCase& c = GetParam();
    const std::string shown = c.won ? RideToTheFinish(kLevel1) : "until PlayerWaitsForRevive timeout 30\n";
    const std::string press = std::string("tap-ui ") + c.button + "\n";
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + shown + "wait " + std::to_string(c.framesAfterShow) +
                             "\n" + press + WaitForButtons() + press + "wait 30\nquit\n",
                         "--ads connection=online");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The event that brings up the screen is the zero point for the time check. It is also where
    // the search for advertisement reports begins.
    const size_t screen = run.Find(c.won ? "GamePostSucceed" : "PlayerWaitsForRevive");
    ASSERT_NE(screen, npos);
    // Only the late press acted, once the button had grown in (0.9 s).
    const auto acted = std::string(c.button) == "ReviveButton" ? run.AdReports("rewarded", "start", screen)
                                                               : run.All("ResetAvailable");
    ASSERT_EQ(acted.size(), 1u);
    // The early presses come 20 or 45 frames after the screen, about 0.33 s and 0.75 s, both under
    // 0.9 s. An early press that acted would fail here even if the late one then did nothing and
    // the count stayed at one.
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
    // The first two taps follow each other without a wait and the third comes 3 frames later,
    // which covers both an immediate double press and one during the fade. The final second leaves
    // time for a second reset to show itself.
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + RideToTheFinish(kLevel1) + WaitForButtons() +
                         "tap-ui NextButton\ntap-ui NextButton\nwait 3\ntap-ui NextButton\n"
                         "until PostPostReset timeout 5\nwait-seconds 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.Count("ResetAvailable"), 1u);
    EXPECT_EQ(run.Count("RequestSplash"), 1u);
    EXPECT_EQ(run.Count("RequestForceReset"), 2u);  // the scene load's and the next's
    EXPECT_EQ(run.Count("RequestLevelIncrease"), 1u);
    // Two builds, the second one level further. Together with the saved level of 1 this rules out
    // a press that moved the player on twice.
    EXPECT_EQ(run.Builds(), (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}})) << run.log;
    EXPECT_EQ(Saved("level"), 1);
}

// Sends the same pattern of presses as the test of the next button, on the failure screen. Here
// the lost game, its analytics report and its haptic pattern must each occur once as well.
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
    // The same pair twice: a replay builds the level again and does not move on.
    EXPECT_EQ(run.Builds(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}})) << run.log;
}

TEST_F(GameScreensScenario, PlayPressedTwiceStartsOneLevel) {
    const GameRun run = Play(WaitForStartScreen() + "tap-ui PlayButton\ntap-ui PlayButton\nwait 30\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.Count("GameStarted"), 1u);
    EXPECT_EQ(run.Count("analytics:level_start"), 1u);
    // The stored counter outlives the run, so a second start that was counted but left no event
    // would still be noticed here.
    EXPECT_EQ(Saved("brenmoorLevelStartCount"), 1);
}

// The advertisement's outcome is chosen before the first tap, so the later taps arrive while the
// first request is under way. One start and one watched report, followed by one pair of revive
// events, show that they neither queued another advertisement nor revived the player again.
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
