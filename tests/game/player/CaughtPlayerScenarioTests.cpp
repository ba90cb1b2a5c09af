// The real first level: a head-then-wall pair fired so late that the enemy reaches the
// player one frame before the pull kills it. The stage is cleared after the catch; the
// caught player must stay caught (no ride on under the failure screen) and still take
// the revive decision.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/spline/SplineFollower.h"
#include "engine/spline/TrackSpline.h"
#include "framework/events/Events.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "tests/game/RealGame.h"

namespace {

/// Frames (counted from the load) at which the events of one run were first raised.
struct RaceRun {
    std::optional<int> reached, caught, killed, cleared;
    int rideOnsAfterCatch = 0;
    bool stillWaiting = false;
    bool followingAfterClear = false;
    float percentAtClear = -1.0f, percentLater = -2.0f;
    bool killedByDecline = false;
};

/// Plays the first stage: the head at once, the wall on frame `wallFrame` after the stage
/// is reached (never, when negative); then two more seconds and a declined revive.
RaceRun Play(int wallFrame) {
    GameTest::RealGame game(7);
    RaceRun run;
    int frame = 0;
    auto note = [&](std::optional<int>& slot) {
        if (!slot) slot = frame;
    };
    using Korvask::Callback;
    using Korvask::Events;
    Events::PlayerReachedStage += Callback<int>::Keyed(&run, 1, [&](int stage) {
        if (stage == 0) note(run.reached);
    });
    Events::PlayerWaitsForRevive += Callback<>::Keyed(&run, 2, [&] { note(run.caught); });
    Events::EnemyKilled += Callback<Vandrel::Enemy*, int>::Keyed(&run, 3, [&](Vandrel::Enemy*, int) { note(run.killed); });
    Events::StageCleared += Callback<int>::Keyed(&run, 4, [&](int) { note(run.cleared); });
    Events::PlayerStartMoveToAnotherStage += Callback<>::Keyed(&run, 5, [&] {
        if (run.caught) ++run.rideOnsAfterCatch;
    });
    auto step = [&](int count) {
        for (int i = 0; i < count; ++i, ++frame) game.Frames(1);
    };

    game.Load();
    step(5);
    Events::PlayButtonPressed.Call();
    for (int i = 0; i < 60 * 30 && !run.reached; ++i) step(1);
    if (!run.reached) {
        Events::ResetAllSubscribers();
        return run;
    }
    step(20);
    GameTest::RealGame::Tap(GameTest::RealGame::ScreenPointOf(GameTest::RealGame::Nearest("Head")->transform().position()));
    for (int i = 0; i < 60 * 20 && !run.caught && !run.killed; ++i) {
        if (wallFrame >= 0 && frame == *run.reached + wallFrame)
            GameTest::RealGame::Tap(
                GameTest::RealGame::ScreenPointOf(GameTest::RealGame::Nearest("Wall")->transform().position()));
        step(1);
    }
    // The pull may still be under way; let it finish.
    for (int i = 0; i < 60 && !run.cleared; ++i) step(1);
    Vandrel::Player& player = *Vandrel::Player::GetPlayer();
    run.percentAtClear = player.GetSplinePercentage();
    step(120);
    run.stillWaiting = player.GetCurrentState() == player.StateWaitForRevive();
    run.followingAfterClear = player.GetSplineFollower().follow;
    run.percentLater = player.GetSplinePercentage();
    Events::ReviveDeclined.Call();
    run.killedByDecline = player.GetCurrentState() == player.StateKilled();
    // The notes above point into this frame; nothing may call them while the game goes.
    Events::ResetAllSubscribers();
    return run;
}

TEST(CaughtPlayerScenarioTests, AClearOneFrameAfterTheCatchLeavesThePlayerCaught) {
    // Without the wall the enemy walks up to the player: that frame is the catch.
    const RaceRun alone = Play(-1);
    ASSERT_TRUE(alone.reached && alone.caught) << "the enemy never reached the player";
    const int catchFrame = *alone.caught;

    // Early enough, the pair kills the enemy before it arrives; find how far a frame of
    // delay moves the kill, then fire the wall so the kill lands one frame after the catch.
    const int early = catchFrame - *alone.reached - 45;
    const RaceRun probe = Play(early);
    ASSERT_TRUE(probe.killed && !probe.caught) << "an early pair must win the stage";
    const int wallFrame = early + (catchFrame + 1 - *probe.killed);
    const RaceRun race = Play(wallFrame);

    ASSERT_TRUE(race.caught && race.killed && race.cleared);
    ASSERT_EQ(*race.caught, catchFrame) << "the wall shot changed the enemy's walk";
    ASSERT_EQ(*race.killed, catchFrame + 1) << "the pull must kill one frame after the catch";
    EXPECT_LE(*race.killed, *race.cleared);
    // The late clear did not move the player: no ride, no follower, no progress.
    EXPECT_EQ(race.rideOnsAfterCatch, 0);
    EXPECT_TRUE(race.stillWaiting);
    EXPECT_FALSE(race.followingAfterClear);
    EXPECT_FLOAT_EQ(race.percentLater, race.percentAtClear);
    // The decision is still the player's to take.
    EXPECT_TRUE(race.killedByDecline);
}

}  // namespace
