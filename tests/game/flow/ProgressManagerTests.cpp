// Level progress follows the player's track fraction from GameStarted until the next reset.
#include "game/flow/ProgressManager.h"

#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::ProgressManager;

namespace {

struct ProgressFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        assets.Write("levels/Track.json", StraightLevel("Track", 24.0f, {}));
        loop = BuildLoop({"levels/Track.json"});
        Raise("RequestForceReset");
    }
    Loop loop;
};

}  // namespace

TEST_F(ProgressFixture, ZeroBeforePlayEvenWhenThePlayerWasMoved) {
    loop.follower->SetPercent(0.4);
    Frames(3);
    EXPECT_EQ(ProgressManager::GetProgress(), 0.0f);
}

TEST_F(ProgressFixture, FollowsTheTrackFractionWhilePlaying) {
    Raise("PlayButtonPressed");
    loop.follower->follow = false;  // hold it still to read exact fractions
    loop.follower->SetPercent(0.5);
    Frames(1);
    EXPECT_FLOAT_EQ(ProgressManager::GetProgress(), 0.5f);
    loop.follower->follow = true;
    Frames(150);  // to the finish, and progress keeps following after the win
    EXPECT_TRUE(Vandrel::GameManager::IsGameSucceed());
    EXPECT_FLOAT_EQ(ProgressManager::GetProgress(), 1.0f);
}

TEST_F(ProgressFixture, ResetBringsItBackToZero) {
    Raise("PlayButtonPressed");
    Frames(60);
    ASSERT_GT(ProgressManager::GetProgress(), 0.2f);
    Raise("RequestForceReset");
    EXPECT_EQ(ProgressManager::GetProgress(), 0.0f);
    Frames(5);
    EXPECT_EQ(ProgressManager::GetProgress(), 0.0f);
}
