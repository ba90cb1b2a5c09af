// The progress bar: shown from play to the end of the level, level numbers on enable, and
// a fill that follows the level progress, remapped onto the bar's fills.
#include "game/ui/ProgressBar.h"

#include <climits>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/spline/SplineFollower.h"
#include "framework/utils/Extensions.h"
#include "game/flow/ProgressManager.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Vandrel::UI::ProgressBar;

namespace {

// Pressing play shows the bar, which then takes its level numbers from the saved count of won
// levels and its fill from the level progress. Most tests load the full scene and only raise
// events; the ride test builds its own level loop so that the player really moves and the progress
// changes.
struct ProgressBarTest : ScreensFixture {
    ProgressBar& bar() { return *Object("Bar").GetComponent<ProgressBar>(); }
    float Fill() { return bar().progressBar->fillAmount; }
};

TEST_F(ProgressBarTest, ShowsTheCurrentAndNextLevelNumbersWhilePlaying) {
    // Six levels won means that the seventh is being played, so the bar shows 7 and 8.
    Engine::PlayerPrefs::SetInt(Vandrel::LevelsManager::LevelKey, 6);
    LoadScene();
    EXPECT_FALSE(IsUp("Progress"));
    Events::PlayButtonPressed.Call();
    EXPECT_TRUE(IsUp("Progress"));
    EXPECT_EQ(bar().currentlevelText->text, "7");
    EXPECT_EQ(bar().nextlevelText->text, "8");
    // Read before any frame has run, so this is the position from which the entrance starts.
    EXPECT_EQ(bar().GetAnchoredPositionY(), 80.0f) << "drops in from above";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(bar().GetAnchoredPositionY(), bar().startPositionY);
    Events::PlayerReachedFinish.Call();
    Seconds(0.5f);
    EXPECT_FALSE(IsUp("Progress"));
}

TEST_F(ProgressBarTest, LevelNumbersAtTheEdgesOfTheRangeStayInRange) {
    // Table: the saved count of won levels -> the current and the next level shown.
    struct Case {
        int won;
        const char* current;
        const char* next;
    };
    LoadScene();
    Events::PlayButtonPressed.Call();
    // The current number is won + 1 and the next won + 2, both held at INT_MAX instead of
    // overflowing. With INT_MAX - 1 won, the current number just reaches the limit and the next
    // stays there too. A negative count is treated as 0 and shows 1 and 2.
    for (const Case& c : {Case{INT_MAX, "2147483647", "2147483647"}, Case{INT_MAX - 1, "2147483647", "2147483647"},
                          Case{INT_MAX - 2, "2147483646", "2147483647"}, Case{-9, "1", "2"}}) {
        SCOPED_TRACE(c.won);
        Engine::PlayerPrefs::SetInt(Vandrel::LevelsManager::LevelKey, c.won);
        bar().gameObject().SetActive(false);
        bar().gameObject().SetActive(true);  // the numbers are read when the bar is shown
        EXPECT_EQ(bar().currentlevelText->text, c.current);
        EXPECT_EQ(bar().nextlevelText->text, c.next);
    }
}

TEST_F(ProgressBarTest, FillFollowsTheRideAlongTheTrack) {
    assets.Write("levels/Ride.json", GameTest::StraightLevel("Ride", 24.0f, {}));
    Loop loop = BuildLoop({"levels/Ride.json"});
    // The loop built above brings its own level, so the scene is made without the usual managers.
    BuildScene(false);
    Korvask::Events::SceneLoaded.Call();
    Seconds(1.0f);
    Events::PlayButtonPressed.Call();
    std::vector<float> progress;
    for (int i = 0; i < 12; ++i) {
        Frame();
        const float p = Vandrel::ProgressManager::GetProgress();
        progress.push_back(p);
        // The fill runs linearly between the two bounds: with 0.1 and 0.9, a progress of 0.25
        // would give 0.3.
        EXPECT_FLOAT_EQ(Fill(), Extensions::Remap(p, 0, 1, bar().startFillAmount, bar().endFillAmount)) << i;
    }
    // Without this, a progress stuck at one value would satisfy the comparison in every frame.
    EXPECT_GT(progress.back(), progress.front()) << "the player rode on";
    EXPECT_GT(progress.back(), 0.25f);
    (void)loop;
}

TEST_F(ProgressBarTest, EveryShowStartsAtTheStartFill) {
    LoadScene();
    auto& b = bar();
    // The start is set away from zero so that a fill merely cleared to 0 would fail the checks
    // below.
    b.startFillAmount = 0.1f;
    b.endFillAmount = 0.9f;
    Events::PlayButtonPressed.Call();
    EXPECT_FLOAT_EQ(Fill(), 0.1f);
    b.progressBar->fillAmount = 0.6f;  // left over from the last level
    Events::PlayerReachedFinish.Call();
    Seconds(0.5f);
    // The reset follows the finish and the hiding of the bar, so the next press of play is a new
    // show and not a continued one.
    Events::RequestForceReset.Call();
    Events::PlayButtonPressed.Call();
    EXPECT_FLOAT_EQ(Fill(), 0.1f);
}

}  // namespace
