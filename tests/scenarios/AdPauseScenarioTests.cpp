// A full-screen ad covers a paused game, as a phone's ad SDK pauses the app under it:
// the real game, headless, caught on level 1 and offered the revive's rewarded ad, which
// the script keeps open (as a player who does not press close) and closes with the ad's
// own close button. While it is up no game time passes, nothing of the fight goes on
// and the mix is silent; what the reward sets in motion plays out after the close.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenarios/ScenarioHarness.h"

using namespace Scenario;

namespace {

constexpr int kSamplesPerGameFrame = 800 * 2;  // 1/60 s at 48 kHz, two channels

class AdPauseScenario : public ::testing::Test, protected GameRunner {
protected:
    fs::path Wav() const { return dataDir().parent_path() / "run.wav"; }

    /// Non-zero 16-bit samples of the captured mix in game frames [first, last] (frame F
    /// fills the samples (F-1)*800 to F*800 of each channel).
    size_t HeardSamples(int first, int last) const {
        const std::string bytes = ReadText(Wav());
        constexpr size_t kHeader = 44;
        size_t heard = 0;
        for (long long i = static_cast<long long>(first - 1) * kSamplesPerGameFrame;
             i < static_cast<long long>(last) * kSamplesPerGameFrame; ++i) {
            const size_t at = kHeader + 2 * static_cast<size_t>(i);
            if (at + 1 >= bytes.size()) break;
            heard += bytes[at] != 0 || bytes[at + 1] != 0;
        }
        return heard;
    }

    /// The events of the catalogue in [from, to) whose names are not in `allowed`.
    static std::vector<std::string> Others(const GameRun& run, size_t from, size_t to,
                                           const std::vector<std::string>& allowed) {
        std::vector<std::string> out;
        for (size_t i = from + 1; i < to; ++i) {
            const std::string& name = run.trace[i].name;
            if (name.find(':') != npos) continue;  // analytics and sound lines
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) out.push_back(name);
        }
        return out;
    }
};

}  // namespace

TEST_F(AdPauseScenario, AnAdLeftOpenTwentySecondsAfterItsRewardHoldsTheGameStillUntilItCloses) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() +
                                 "ads rewarded open\ntap-ui ReviveButton\nuntil PostReviveAccepted timeout 15\n"
                                 "wait-seconds 20\ntap-ui AdCloseButton\nuntil PlayerReachedStage timeout 30\n"
                                 "wait-seconds 2\nquit\n",
                             "--audio-out '" + Wav().string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t caught = run.Find("PlayerWaitsForRevive");
    const size_t paused = run.Find("ApplicationPaused", caught);
    const size_t pre = run.Find("PreReviveAccepted", caught);
    const size_t post = run.Find("PostReviveAccepted", caught);
    const size_t resumed = run.Find("ApplicationResumed", caught);
    ASSERT_NE(caught, npos);
    ASSERT_NE(paused, npos);
    ASSERT_NE(resumed, npos);
    ASSERT_NE(post, npos);
    // The reward comes while the ad is up and the revive is raised then; the ad closes
    // twenty seconds later.
    EXPECT_LT(paused, pre);
    EXPECT_LT(pre, post);
    EXPECT_LT(post, resumed);
    EXPECT_GE(run.trace[resumed].frame - run.trace[post].frame, 20 * 60);

    // No game time passes under the ad: the revive and the close are at the moment it showed.
    EXPECT_DOUBLE_EQ(run.trace[pre].time, run.trace[paused].time);
    EXPECT_DOUBLE_EQ(run.trace[resumed].time, run.trace[paused].time);
    // Nothing of the fight goes on under it: the revive's own events (its kills, the stage
    // cleared, the ride ordered), and nothing else.
    EXPECT_EQ(Others(run, paused, resumed,
                     {"PreReviveAccepted", "PostReviveAccepted", "EnemyKilled", "StageCleared",
                      "PlayerStartMoveToAnotherStage"}),
              std::vector<std::string>{});
    EXPECT_EQ(run.Count("PlayerWaitsForRevive"), 1u);

    // What the revive set in motion plays out after the close, all of it: the ride to the
    // next stage takes as long from the close as after an ad closed at its reward.
    const GameRun quick = Play(WaitForStartScreen() + PressPlay() + GetCaught() +
                               "ads rewarded watch\ntap-ui ReviveButton\nuntil PlayerReachedStage timeout 30\nquit\n");
    ASSERT_EQ(quick.exitCode, 0) << quick.errors;
    const size_t next = run.Find("PlayerReachedStage", post);
    const size_t quickResumed = quick.Find("ApplicationResumed", quick.Find("PostReviveAccepted"));
    const size_t quickNext = quick.Find("PlayerReachedStage", quickResumed);
    ASSERT_NE(next, npos);
    ASSERT_NE(quickResumed, npos);
    ASSERT_NE(quickNext, npos);
    EXPECT_GT(run.Seconds(resumed, next), 0.5);
    EXPECT_NEAR(run.Seconds(resumed, next), quick.Seconds(quickResumed, quickNext), 1.5 / 60);

    // The mix is silent under the ad and heard again after it (the music plays on).
    const int pausedFrame = run.trace[paused].frame, resumedFrame = run.trace[resumed].frame;
    EXPECT_GT(HeardSamples(pausedFrame - 60, pausedFrame - 1), 0u);
    EXPECT_EQ(HeardSamples(pausedFrame + 1, resumedFrame - 1), 0u);
    EXPECT_GT(HeardSamples(resumedFrame + 1, resumedFrame + 60), 0u);
}

TEST_F(AdPauseScenario, AnAdClosedBeforeItsRewardResumesTheGameOnTheFailureScreen) {
    const GameRun run = Play(WaitForStartScreen() + PressPlay() + GetCaught() +
                             "ads rewarded open\ntap-ui ReviveButton\nuntil ApplicationPaused timeout 10\n"
                             "wait-seconds 2\ntap-ui AdCloseButton\nuntil ReviveDeclined timeout 5\n"
                             "wait-seconds 2\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const size_t caught = run.Find("PlayerWaitsForRevive");
    const size_t paused = run.Find("ApplicationPaused", caught);
    const size_t resumed = run.Find("ApplicationResumed", caught);
    const size_t declined = run.Find("ReviveDeclined", caught);
    ASSERT_NE(paused, npos);
    ASSERT_NE(resumed, npos);
    ASSERT_NE(declined, npos);
    // Up two seconds, closed before its reward: the game resumes, then hears the refusal.
    EXPECT_GE(run.trace[resumed].frame - run.trace[paused].frame, 2 * 60);
    EXPECT_LT(resumed, declined);
    EXPECT_DOUBLE_EQ(run.trace[resumed].time, run.trace[paused].time);
    EXPECT_EQ(Others(run, paused, resumed, {}), std::vector<std::string>{});
    EXPECT_EQ(run.Count("PreReviveAccepted"), 0u);
    EXPECT_EQ(run.AdReports("rewarded", "skipped", paused).size(), 1u);
    EXPECT_EQ(run.AdReports("rewarded", "watched").size(), 0u);

    // Game time goes on again after the close (the next ad loads in it), and the player
    // is still caught: no ride.
    const std::vector<size_t> reloaded = run.AdReports("rewarded", true, declined);
    ASSERT_FALSE(reloaded.empty());
    EXPECT_GT(run.trace[reloaded.front()].time, run.trace[resumed].time);
    EXPECT_EQ(run.Find("PlayerReachedStage", declined), npos);
    EXPECT_EQ(run.Count("PlayerWaitsForRevive"), 1u);
}
