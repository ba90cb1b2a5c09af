// The follow camera of the camera rig: smoothing toward the player, its drive, its reset.
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "game/CombatTestSupport.h"
#include "game/camera/CameraFollow.h"

using namespace CombatTest;
using Korvask::Events;
using Vandrel::CameraFollow;

namespace {

// Sets a player at (4, 0, 10), turned 90 degrees about Y, against a follow camera that starts at
// the origin. Manual mode leaves the camera still until a test calls UpdatePosition or picks
// another callback. The world is declared first because the player is created from it.
struct FollowTests : ::testing::Test {
    World world;
    Vandrel::Player& player = world.PlayerAt({4, 0, 10});
    CameraFollow& follow = Engine::GameObject::Create("Follow").AddComponent<CameraFollow>();
    FollowTests() {
        follow.updateType = Engine::UpdateType::Manual;
        player.SetRotation(Engine::Math::Euler({0, 90, 0}));
    }
};

}  // namespace

// The products are 30/30 = 1 and 60/30 = 2, so the second also shows that a share above 1 doesn't
// overshoot.
TEST_F(FollowTests, ARateTimesStepOfOneOrMoreLandsOnThePlayer) {
    follow.moveLerp = 30.0f;
    follow.rotationLerp = 60.0f;
    follow.UpdatePosition(1.0f / 30.0f);
    EXPECT_EQ(follow.transform().position(), player.GetPosition());
    EXPECT_LT(Engine::Math::Angle(follow.transform().rotation(), player.GetRotation()), 1e-3f);
}

TEST_F(FollowTests, ASmallerStepCoversThatShareOfTheWay) {
    follow.moveLerp = 5.0f;
    follow.rotationLerp = 5.0f;
    follow.UpdatePosition(0.1f);
    // 5 * 0.1 = 0.5, half the way to (4, 0, 10).
    EXPECT_LT(glm::distance(follow.transform().position(), glm::vec3(2, 0, 5)), 1e-4f);
    const float turned = Engine::Math::Angle(glm::quat(1, 0, 0, 0), follow.transform().rotation());
    // Half of 90 degrees is 45; the band doesn't pin the exact interpolation.
    EXPECT_GT(turned, 30.0f);
    EXPECT_LT(turned, 60.0f);
}

TEST_F(FollowTests, TheChosenCallbackDrivesIt) {
    // High enough that a single frame covers the whole way.
    follow.moveLerp = 1000.0f;
    world.Frames(3);
    EXPECT_EQ(follow.transform().position(), glm::vec3(0));  // manual: never moved by the frame
    follow.updateType = Engine::UpdateType::Late;
    world.Frames(1);
    EXPECT_EQ(follow.transform().position(), player.GetPosition());
}

TEST_F(FollowTests, PostPostResetRestartsFromTheOrigin) {
    follow.UpdatePosition(0.1f);
    Events::PostPostReset.Call();
    EXPECT_EQ(follow.transform().position(), glm::vec3(0));
    EXPECT_EQ(follow.transform().rotation(), glm::quat(1, 0, 0, 0));
}
