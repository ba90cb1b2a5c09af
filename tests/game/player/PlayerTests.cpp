// The player on the track: binding at reset, riding, stopping at stages with enemies,
// riding on when they are cleared, the revive decision and the finish.
#include "game/player/Player.h"

#include "game/enemies/EnemiesManager.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::Enemy;
using Vandrel::EnemiesManager;
using Vandrel::Player;

namespace {

// The register only keeps enemies as references; these stand in for real ones.
Enemy* FakeEnemy(int n) {
    alignas(16) static char storage[8 * 16];
    return reinterpret_cast<Enemy*>(&storage[n * 16]);
}

struct PlayerFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        // 24 units at 12 units/s: stages at 6, 12 and 18 units.
        assets.Write("levels/Track.json", StraightLevel("Track", 24.0f, {0.25, 0.5, 0.75}));
        loop = BuildLoop({"levels/Track.json"});
        Raise("RequestForceReset");
    }
    Player& player() const { return *loop.player; }
    bool following() const { return loop.follower->follow; }
    /// Runs frames until the player has reached `stage` (or a frame limit).
    void RideToStage(int stage) {
        for (int i = 0; i < 600 && player().GetStageIndex() < stage; ++i) Frames(1);
        ASSERT_EQ(player().GetStageIndex(), stage);
    }
    /// Play from the start to the first stage, where one enemy waits.
    void StopAtFirstStage() {
        Korvask::Events::EnemySpawned.Call(FakeEnemy(0), 0);
        Raise("PlayButtonPressed");
        RideToStage(0);
    }
    /// As StopAtFirstStage, then the enemy touches the player.
    void CaughtAtFirstStage() {
        StopAtFirstStage();
        player().OnEnemyTouchPlayer(nullptr);
    }
    Loop loop;
};

}  // namespace

TEST_F(PlayerFixture, ResetBindsToTheNewTrackAndStands) {
    EXPECT_EQ(Player::GetPlayer(), &player());
    EXPECT_EQ(player().GetStageIndex(), -1);
    EXPECT_EQ(player().GetCurrentState(), player().StateIdle());
    EXPECT_FALSE(following());
    EXPECT_FLOAT_EQ(player().GetSplinePercentage(), 0.0f);
    EXPECT_NE(loop.follower->GetSpline(), nullptr);
}

TEST_F(PlayerFixture, FirstRideStartsAtOnce) {
    auto& rec = Record();
    Raise("PlayButtonPressed");
    EXPECT_TRUE(player().IsMoving());
    EXPECT_EQ(rec.Count("PlayerStartMoveToAnotherStage"), 1u);
    Frames(1);
    EXPECT_TRUE(following());
    Frames(5);
    EXPECT_GT(player().GetSplinePercentage(), 0.0f);
}

TEST_F(PlayerFixture, EmptyStagesAreRiddenThroughInOrderToTheFinish) {
    auto& rec = Record();
    Raise("PlayButtonPressed");
    Frames(150);  // 2.5 s: the whole track
    std::vector<int> stages;
    for (const auto& r : rec.Records()) {
        if (r.name == "PlayerReachedStage") stages.push_back(r.args[0].get<int>());
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Only(rec, {"PlayerReachedFinish", "GameSucceed", "GamePostSucceed"}),
              (std::vector<std::string>{"PlayerReachedFinish", "GameSucceed", "GamePostSucceed"}));
    EXPECT_EQ(player().GetCurrentState(), player().StateFinishReached());
    EXPECT_FALSE(following());
    EXPECT_FLOAT_EQ(player().GetSplinePercentage(), 1.0f);
}

TEST_F(PlayerFixture, StopsAtAStageWithEnemiesAndRidesOnAfterTheDelay) {
    Korvask::Events::EnemySpawned.Call(FakeEnemy(0), 1);
    Raise("PlayButtonPressed");
    RideToStage(1);
    EXPECT_EQ(player().GetCurrentState(), player().StateIdle());
    EXPECT_FALSE(following());
    const float stoppedAt = player().GetSplinePercentage();
    Frames(30);
    EXPECT_FLOAT_EQ(player().GetSplinePercentage(), stoppedAt);

    auto& rec = Record();
    Korvask::Events::EnemyKilled.Call(FakeEnemy(0), 1);  // the stage's last enemy dies
    EXPECT_EQ(rec.Count("StageCleared"), 1u);
    EXPECT_EQ(rec.Count("PlayerStartMoveToAnotherStage"), 1u);  // at the state change itself
    EXPECT_TRUE(player().IsMoving());
    Frames(27);  // 0.45 s of the 0.5 s delay
    EXPECT_FALSE(following());
    EXPECT_FLOAT_EQ(player().GetSplinePercentage(), stoppedAt);
    Frames(6);
    EXPECT_TRUE(following());
}

TEST_F(PlayerFixture, StageClearedElsewhereChangesNothing) {
    Korvask::Events::EnemySpawned.Call(FakeEnemy(0), 0);
    Korvask::Events::EnemySpawned.Call(FakeEnemy(1), 2);
    Raise("PlayButtonPressed");
    RideToStage(0);
    ASSERT_EQ(player().GetCurrentState(), player().StateIdle());
    // Stage 2 is cleared before the player gets there: it stays put at stage 0...
    Korvask::Events::EnemyKilled.Call(FakeEnemy(1), 2);
    EXPECT_EQ(player().GetCurrentState(), player().StateIdle());
    Frames(60);
    EXPECT_FALSE(following());
    // ...and later rides through stage 2 without stopping.
    Korvask::Events::EnemyKilled.Call(FakeEnemy(0), 0);
    auto& rec = Record();
    Frames(150);
    EXPECT_EQ(player().GetStageIndex(), 2);
    EXPECT_EQ(rec.Count("PlayerReachedFinish"), 1u);
}

TEST_F(PlayerFixture, EnemyTouchWhileRidingWaitsForReviveWithoutStopping) {
    Raise("PlayButtonPressed");
    Frames(5);
    auto& rec = Record();
    player().OnEnemyTouchPlayer(nullptr);
    EXPECT_EQ(player().GetCurrentState(), player().StateWaitForRevive());
    EXPECT_EQ(rec.Count("PlayerWaitsForRevive"), 1u);
    EXPECT_TRUE(following());
    player().OnEnemyTouchPlayer(nullptr);  // a second touch is the same state
    EXPECT_EQ(rec.Count("PlayerWaitsForRevive"), 1u);
}

TEST_F(PlayerFixture, DeclinedReviveKillsAndLaterDecisionsAreIgnored) {
    CaughtAtFirstStage();
    auto& rec = Record();
    Raise("ReviveDeclined");
    EXPECT_EQ(player().GetCurrentState(), player().StateKilled());
    EXPECT_EQ(rec.Count("PlayerKilled"), 1u);
    Raise("PostReviveAccepted");  // no longer listened to
    Raise("ReviveDeclined");
    EXPECT_EQ(player().GetCurrentState(), player().StateKilled());
    EXPECT_EQ(rec.Count("PlayerKilled"), 1u);
}

TEST_F(PlayerFixture, AcceptedReviveRidesOnAfterTheDelay) {
    CaughtAtFirstStage();
    Raise("PostReviveAccepted");
    EXPECT_TRUE(player().IsMoving());
    EXPECT_FALSE(following());  // the start delay applies after a revive
    Frames(33);
    EXPECT_TRUE(following());
}

TEST_F(PlayerFixture, ResetAlwaysEndsStandingAtTheStart) {
    // Whatever the previous level ended in (here: a ride still waiting for its delay).
    StopAtFirstStage();
    Korvask::Events::EnemyKilled.Call(FakeEnemy(0), 0);
    ASSERT_TRUE(player().IsMoving());
    Raise("RequestForceReset");
    EXPECT_EQ(player().GetStageIndex(), -1);
    EXPECT_EQ(player().GetCurrentState(), player().StateIdle());
    EXPECT_FLOAT_EQ(player().GetSplinePercentage(), 0.0f);
    Frames(60);  // the old level's pending ride must not start
    EXPECT_FALSE(following());
    EXPECT_FLOAT_EQ(player().GetSplinePercentage(), 0.0f);
}

// A clear of the current stage moves only a player that stands at it. One that an enemy
// reached (waiting for the revive decision, or killed after declining it) or that is at
// the finish stays where and as it is.
struct LateClearCase {
    const char* name;
    bool declined;  // the revive was declined before the clear
};

class PlayerLateClearTests : public PlayerFixture, public ::testing::WithParamInterface<LateClearCase> {};

TEST_P(PlayerLateClearTests, ACaughtPlayerStaysCaught) {
    CaughtAtFirstStage();
    if (GetParam().declined) Raise("ReviveDeclined");
    Vandrel::PlayerState* caught = player().GetCurrentState();
    const float at = player().GetSplinePercentage();

    auto& rec = Record();
    Korvask::Events::EnemyKilled.Call(FakeEnemy(0), 0);  // the pull finishes after the catch
    ASSERT_EQ(rec.Count("StageCleared"), 1u);
    EXPECT_EQ(player().GetCurrentState(), caught);
    EXPECT_EQ(rec.Count("PlayerStartMoveToAnotherStage"), 0u);
    Frames(90);
    EXPECT_FALSE(following());
    EXPECT_FLOAT_EQ(player().GetSplinePercentage(), at);

    if (GetParam().declined) {
        // Killed stays killed until the next reset.
        Raise("PostReviveAccepted");
        EXPECT_EQ(player().GetCurrentState(), player().StateKilled());
    } else {
        // Still listening for the decision: an accepted revive rides on as usual.
        Raise("PostReviveAccepted");
        EXPECT_TRUE(player().IsMoving());
        EXPECT_EQ(rec.Count("PlayerStartMoveToAnotherStage"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(States, PlayerLateClearTests,
                         ::testing::Values(LateClearCase{"WaitingForRevive", false}, LateClearCase{"Killed", true}),
                         [](const ::testing::TestParamInfo<LateClearCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PlayerFixture, AClearAtTheFinishDoesNotRideOn) {
    Raise("PlayButtonPressed");
    Frames(150);
    ASSERT_EQ(player().GetCurrentState(), player().StateFinishReached());
    auto& rec = Record();
    Korvask::Events::StageCleared.Call(player().GetStageIndex());  // a stray clear of the last stage
    EXPECT_EQ(player().GetCurrentState(), player().StateFinishReached());
    EXPECT_EQ(rec.Count("PlayerStartMoveToAnotherStage"), 0u);
}

TEST_F(PlayerFixture, OneEndOfTrackListenerWhateverTheNumberOfResets) {
    const size_t before = loop.follower->onEndReached.SubscriberCount();
    EXPECT_EQ(before, 1u);
    for (int i = 0; i < 20; ++i) Raise("RequestForceReset");
    EXPECT_EQ(loop.follower->onEndReached.SubscriberCount(), before);
    // And the one listener still finishes the level, once.
    auto& rec = Record();
    Raise("PlayButtonPressed");
    Frames(150);
    EXPECT_EQ(rec.Count("PlayerReachedFinish"), 1u);
    EXPECT_EQ(rec.Count("GameSucceed"), 1u);
}

TEST_F(PlayerFixture, AReviveWatchedAfterADeclinedOneRidesOn) {
    CaughtAtFirstStage();
    Raise("ReviveDeclined");
    ASSERT_EQ(player().GetCurrentState(), player().StateKilled());
    // The failure screen still offers the revive; this time the advertisement is watched:
    // its enemies die (the clear alone would not move a killed player) and play goes on.
    auto& rec = Record();
    Raise("PreReviveAccepted");
    Korvask::Events::EnemyKilled.Call(FakeEnemy(0), 0);
    Raise("PostReviveAccepted");
    EXPECT_TRUE(player().IsMoving());
    EXPECT_EQ(rec.Count("PlayerStartMoveToAnotherStage"), 1u);
    Frames(40);
    EXPECT_TRUE(following());
}
