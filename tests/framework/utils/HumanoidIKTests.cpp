// Limbs pinned to targets through the animator's inverse kinematics.
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/utils/HumanoidIK.h"

using namespace Engine;
using Korvask::Utils::HumanoidIK;

namespace {

// Checks that HumanoidIK brings a hand to its target while active and gives the pose back to the
// animation once deactivated. The fixture builds an Arm, Forearm, Hand chain under an Animator
// whose idle clip has no tracks, so the clip itself moves no bone. Each test lists the hand and
// its target as a body part, activates the component and reads the hand's world position after a
// frame.
constexpr const char* kIdleController = R"({
  "parameters": [],
  "clips": [{"name": "idle", "length": 1, "loop": true, "tracks": []}],
  "states": [{"name": "Idle", "clip": "idle"}],
  "defaultState": "Idle",
  "transitions": []
})";

struct IKFixture : ::testing::Test {
    Runtime runtime;
    GameObject* body = nullptr;
    Transform* hand = nullptr;
    GameObject* target = nullptr;

    void SetUp() override {
        runtime.AddSubsystem<AnimationSystem>();
        body = &GameObject::Create("Body");
        auto& arm = GameObject::Create("Arm", &body->transform());
        arm.transform().SetLocalPosition({0, 1, 0});
        auto& forearm = GameObject::Create("Forearm", &arm.transform());
        forearm.transform().SetLocalPosition({1, 0, 0});
        hand = &GameObject::Create("Hand", &forearm.transform()).transform();
        // The rest pose adds up to (0,1,0) + (1,0,0) + (1,0,0), so the hand starts at (2, 1, 0),
        // the point the inactive test expects.
        hand->SetLocalPosition({1, 0, 0});
        auto& animator = body->AddComponent<Animator>();
        animator.ikChains.push_back({AvatarIKGoal::RightHand, "Arm", "Forearm", "Hand", {0, 0, 1}});
        animator.SetRuntimeAnimatorController(AnimatorControllerAsset::Parse(kIdleController, "idle.json"));
        target = &GameObject::Create("Target");
        // Within reach: from the arm's root this is (1.2, 1, 0.3) away, about 1.59, less than the
        // two bones' length of 2.
        target->transform().SetPosition({1.2f, 2.0f, 0.3f});
    }
};

}  // namespace

TEST_F(IKFixture, ActiveIKPutsTheHandOnItsTarget) {
    auto& ik = body->AddComponent<HumanoidIK>();
    ik.bodyParts.push_back({AvatarIKGoal::RightHand, Ref<Transform>(&target->transform())});
    ik.ActivateIK();
    runtime.Frame(1.0f / 60.0f);
    EXPECT_LT(glm::distance(hand->position(), target->transform().position()), 1e-3f);
}

TEST_F(IKFixture, InactiveIKLeavesTheAnimatedPose) {
    auto& ik = body->AddComponent<HumanoidIK>();
    ik.bodyParts.push_back({AvatarIKGoal::RightHand, Ref<Transform>(&target->transform())});
    ik.ActivateIK();
    runtime.Frame(1.0f / 60.0f);
    // One frame with IK on comes first, so the next frame has to undo a real displacement.
    ik.DeactivateIK();
    EXPECT_FALSE(ik.IsEnabled());
    runtime.Frame(1.0f / 60.0f);
    EXPECT_LT(glm::distance(hand->position(), glm::vec3(2, 1, 0)), 1e-3f);
}
