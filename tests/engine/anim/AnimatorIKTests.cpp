// The Animator's IK pass: OnAnimatorIK on its object's components, then goals solved
// on the configured limb chains over the animated pose.
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace Engine;
using AnimTest::AnimFixture;

namespace {

// The hip swings forward 30 degrees; knee and foot have no tracks.
const char* kSwing = R"({
  "clips": [{"name": "swing", "length": 1, "loop": true, "tracks": [{"path": "Hip", "rotation": [[0, 30,0,0]]}]}],
  "states": [{"name": "Swing", "clip": "swing"}]})";

/// Pins the left foot wherever the test says, and records its calls.
class FootPinner : public Component {
public:
    // The callback hands these four goal values to the animator anew each time, so a test can
    // change them between frames.
    glm::vec3 target{0.0f};
    // glm takes w first here, so this is the identity rotation.
    glm::quat rotation{1, 0, 0, 0};
    // Both weights start at 0, so a pinner that a test leaves alone has no effect on the pose.
    float positionWeight = 0;
    float rotationWeight = 0;
    int calls = 0;
    std::vector<int> layers;
    // The hip rotation at the moment of the callback, which shows whether the clip had been
    // applied by then.
    glm::quat hipSeen{1, 0, 0, 0};
    // Both lookups may come back empty, as when the component sits on the hip itself, which has
    // neither a Hip child nor an Animator; the call is still counted.
    void OnAnimatorIK(int layer) override {
        ++calls;
        layers.push_back(layer);
        if (Transform* hip = transform().Find("Hip")) hipSeen = hip->localRotation();
        if (auto* animator = GetComponent<Animator>()) {
            animator->SetIKPosition(AvatarIKGoal::LeftFoot, target);
            animator->SetIKRotation(AvatarIKGoal::LeftFoot, rotation);
            animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, positionWeight);
            animator->SetIKRotationWeight(AvatarIKGoal::LeftFoot, rotationWeight);
        }
    }
};

// A leg of two segments, each 0.5 long, hangs from a hip at height 1. The foot therefore rests at
// the origin before animation and can reach no farther than 1 from the hip, the limit the goal
// tests work with.
struct IKFixture : AnimFixture {
    Animator* animator = nullptr;
    Transform* hip = nullptr;
    Transform* knee = nullptr;
    Transform* foot = nullptr;
    FootPinner* pinner = nullptr;
    IKFixture() {
        auto& root = GameObject::Create("Enemy");
        hip = &GameObject::Create("Hip", &root.transform()).transform();
        hip->SetLocalPosition({0, 1, 0});
        knee = &GameObject::Create("Knee", hip).transform();
        knee->SetLocalPosition({0, -0.5f, 0});
        foot = &GameObject::Create("Foot", knee).transform();
        foot->SetLocalPosition({0, -0.5f, 0});
        animator = &root.AddComponent<Animator>();
        // The bones are given by name, from the top of the limb down. The last entry is the bend
        // hint, here +z, which decides to which side the knee goes when the leg folds.
        animator->ikChains.push_back({AvatarIKGoal::LeftFoot, "Hip", "Knee", "Foot", {0, 0, 1}});
        animator->SetRuntimeAnimatorController(AnimTest::Controller(kSwing));
        pinner = &root.AddComponent<FootPinner>();
    }
    /// Where the foot is in the animated pose (hip turned 30 degrees about X).
    glm::vec3 AnimatedFoot() const { return glm::vec3(0, 1, 0) + Math::Euler({30, 0, 0}) * glm::vec3(0, -1, 0); }
};

// Compared without regard to sign, since a quaternion and its negative turn things the same way.
bool NearQuat(const glm::quat& a, const glm::quat& b) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-4f; }

}  // namespace

TEST_F(IKFixture, OnAnimatorIKRunsOncePerFrameOnTheAnimatorsOwnComponentsAfterThePose) {
    // One extra pinner sits on a bone below the animator and the other on the right object but
    // disabled; neither may be called.
    auto& onChild = hip->gameObject().AddComponent<FootPinner>();
    auto& disabled = animator->gameObject().AddComponent<FootPinner>();
    disabled.SetEnabled(false);
    Step(3);
    EXPECT_EQ(pinner->calls, 3);
    EXPECT_EQ(pinner->layers, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(NearQuat(pinner->hipSeen, Math::Euler({30, 0, 0})));  // the clip was applied first
    EXPECT_EQ(onChild.calls, 0);
    EXPECT_EQ(disabled.calls, 0);
}

TEST_F(IKFixture, ReachableGoalPutsTheFootOnTarget) {
    // This point is about 0.74 from the hip, within the leg's length of 1, so the knee has to bend
    // to reach it.
    pinner->target = {0.2f, 0.35f, 0.3f};
    pinner->positionWeight = 1;
    pinner->rotation = Math::Euler({0, 90, 0});
    pinner->rotationWeight = 1;
    Step();
    EXPECT_LT(glm::length(foot->position() - pinner->target), 1e-3f);
    // The goal rotation holds in world space: it is compared with the foot's world rotation,
    // whatever the bent hip and knee add up to.
    EXPECT_TRUE(NearQuat(foot->rotation(), Math::Euler({0, 90, 0})));
    EXPECT_GT(knee->position().z, 0.0f);  // bends toward the configured hint
    Step(3);  // solved again from the animated pose each frame: no drift
    EXPECT_LT(glm::length(foot->position() - pinner->target), 1e-3f);
}

TEST_F(IKFixture, UnreachableGoalStretchesTheLegStraightTowardIt) {
    pinner->target = {0, 1, 4};
    pinner->positionWeight = 1;
    Step();
    // The goal lies 4 in front of the hip but the leg is only 1 long, so the foot stops at z = 1
    // and the knee lies halfway, at 0.5.
    EXPECT_LT(glm::length(foot->position() - glm::vec3(0, 1, 1)), 1e-3f);
    EXPECT_LT(glm::length(knee->position() - glm::vec3(0, 1, 0.5f)), 1e-3f);
}

TEST_F(IKFixture, HalfWeightAimsHalfwayBetweenPoseAndGoal) {
    pinner->target = AnimatedFoot() + glm::vec3(0.2f, 0.2f, 0);
    pinner->positionWeight = 0.5f;
    Step();
    // Half of the offset of 0.2 is 0.1 on each axis. That point is about 0.92 from the hip and so
    // within reach, which leaves the weight alone to decide where the foot ends.
    EXPECT_LT(glm::length(foot->position() - (AnimatedFoot() + glm::vec3(0.1f, 0.1f, 0))), 1e-3f);
}

TEST_F(IKFixture, WeightZeroLeavesTheAnimatedPoseEvenAfterAPinnedFrame) {
    pinner->target = {0.3f, 0.4f, 0.1f};
    pinner->positionWeight = 1;
    pinner->rotationWeight = 1;
    pinner->rotation = Math::Euler({0, 0, 45});
    Step();
    // The foot must first be shown to be pinned, or the return to the animated pose below would
    // prove nothing.
    ASSERT_LT(glm::length(foot->position() - pinner->target), 1e-3f);

    pinner->positionWeight = 0;
    pinner->rotationWeight = 0;
    Step();
    EXPECT_TRUE(NearQuat(hip->localRotation(), Math::Euler({30, 0, 0})));
    // No track writes the knee or the foot, so their return to identity shows that the bend from
    // the frame before does not linger.
    EXPECT_TRUE(NearQuat(knee->localRotation(), glm::quat(1, 0, 0, 0)));
    EXPECT_TRUE(NearQuat(foot->localRotation(), glm::quat(1, 0, 0, 0)));
    EXPECT_LT(glm::length(foot->position() - AnimatedFoot()), 1e-4f);
}

TEST_F(IKFixture, GoalWithoutAChainOrWithALostLimbIsIgnored) {
    pinner->target = {0.3f, 0.4f, 0.1f};
    pinner->positionWeight = 1;
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);  // no chain for it
    knee->SetParent(nullptr);                                   // the leg fell off
    // Taken after the knee is detached but before any frame runs, so what is compared later is the
    // effect of the frames alone. The foot still hangs on the knee and leaves the rig with it.
    const glm::vec3 kneeBefore = knee->position();
    const glm::vec3 footBefore = foot->position();
    EXPECT_NO_THROW(Step(2));
    // Compared exactly, with no tolerance, because nothing may write to the lost bones.
    EXPECT_EQ(knee->position(), kneeBefore);
    EXPECT_EQ(foot->position(), footBefore);
    // Only the solving is skipped; the clip still turns the hip, which stayed on the rig.
    EXPECT_TRUE(NearQuat(hip->localRotation(), Math::Euler({30, 0, 0})));
}

TEST_F(IKFixture, GoalsAreReadBack) {
    // The fixture has no chain for the right hand and no frame runs here, so this covers the
    // stored goal values alone, without solving.
    animator->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
    animator->SetIKRotation(AvatarIKGoal::RightHand, Math::Euler({0, 45, 0}));
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 2.0f);  // clamped
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.25f);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), glm::vec3(1, 2, 3));
    EXPECT_TRUE(NearQuat(animator->GetIKRotation(AvatarIKGoal::RightHand), Math::Euler({0, 45, 0})));
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.25f);
    // The left hand was never given a goal, so its weight is still 0 and the right hand's values
    // have not spilled over.
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
}
