// Analytic two-bone IK on a hip-knee-foot chain of half-metre bones.
#include <gtest/gtest.h>

#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {

// A straight vertical leg with the hip at height 1 and the foot at the origin, so its full reach
// is 1. The runtime is a member and is therefore constructed before the constructor body creates
// any object. The transform pointers do not own what they point to.
struct Leg {
    Runtime runtime;
    Transform* hip;
    Transform* knee;
    Transform* foot;
    // Moving the knee changes the upper bone and the bend; the foot stays half a metre below the
    // knee.
    explicit Leg(const glm::vec3& kneeLocal = {0, -0.5f, 0}) {
        hip = &GameObject::Create("Hip").transform();
        hip->SetPosition({0, 1, 0});
        knee = &GameObject::Create("Knee", hip).transform();
        knee->SetLocalPosition(kneeLocal);
        foot = &GameObject::Create("Foot", knee).transform();
        foot->SetLocalPosition({0, -0.5f, 0});
    }
    // Measured between world positions, so a solver that moved a joint instead of turning it would
    // show up as a changed length.
    float upperLength() const { return glm::length(knee->position() - hip->position()); }
    float lowerLength() const { return glm::length(foot->position() - knee->position()); }
};

}  // namespace

class TwoBoneIKReachTests : public ::testing::TestWithParam<glm::vec3> {};

TEST_P(TwoBoneIKReachTests, PutsTheEndOnAReachableTargetKeepingBoneLengths) {
    Leg leg;
    const glm::vec3 target = GetParam();
    ASSERT_TRUE(TwoBoneIK::Solve(*leg.hip, *leg.knee, *leg.foot, target));
    EXPECT_LT(glm::length(leg.foot->position() - target), 1e-3f);
    EXPECT_NEAR(leg.upperLength(), 0.5f, 1e-4f);
    EXPECT_NEAR(leg.lowerLength(), 0.5f, 1e-4f);
    EXPECT_LT(glm::length(leg.hip->position() - glm::vec3(0, 1, 0)), 1e-6f);  // the root stays put
}

// Each target lies less than 1 from the hip at (0,1,0). The first is sqrt(0.09 + 0.36 + 0.04) =
// 0.7 away, the last about 0.96, close to full stretch.
INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneIKReachTests,
                         ::testing::Values(glm::vec3(0.3f, 0.4f, 0.2f), glm::vec3(0, 0.2f, 0),
                                           glm::vec3(-0.5f, 0.8f, 0.3f), glm::vec3(0.6f, 1.2f, 0),
                                           glm::vec3(0, 1.0f, 0.9f), glm::vec3(0.1f, 0.05f, -0.1f)));

class TwoBoneIKStretchTests : public ::testing::TestWithParam<glm::vec3> {};

// Too far a target still counts as solved: the chain points straight at it. For (3,1,0) the foot
// ends at (1,1,0) and the knee at (0.5,1,0).
TEST_P(TwoBoneIKStretchTests, StraightensTowardAnUnreachableTarget) {
    Leg leg;
    const glm::vec3 target = GetParam();
    ASSERT_TRUE(TwoBoneIK::Solve(*leg.hip, *leg.knee, *leg.foot, target));
    const glm::vec3 hip(0, 1, 0);
    const glm::vec3 dir = glm::normalize(target - hip);
    EXPECT_LT(glm::length(leg.foot->position() - (hip + dir)), 1e-3f);
    EXPECT_LT(glm::length(leg.knee->position() - (hip + 0.5f * dir)), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneIKStretchTests,
                         ::testing::Values(glm::vec3(3, 1, 0), glm::vec3(0, -5, 0), glm::vec3(1, 2, -1)));

struct BendCase {
    glm::vec3 hint;
    glm::vec3 expectedSide;
};

class TwoBoneIKBendTests : public ::testing::TestWithParam<BendCase> {};

TEST_P(TwoBoneIKBendTests, KneeBendsTowardTheHint) {
    Leg leg;  // straight: no bend of its own to keep
    const glm::vec3 target(0, 0.3f, 0);
    ASSERT_TRUE(TwoBoneIK::Solve(*leg.hip, *leg.knee, *leg.foot, target, GetParam().hint));
    EXPECT_LT(glm::length(leg.foot->position() - target), 1e-3f);
    // The target is 0.7 from the hip, so the knee stands sqrt(0.25 - 0.1225), about 0.36, off the
    // line between them. A dot above 0.2 therefore means a clear bend to the expected side.
    EXPECT_GT(glm::dot(leg.knee->position() - glm::vec3(0, 1, 0), GetParam().expectedSide), 0.2f);
}

// The last case has a zero hint and a straight leg, so neither gives a side; the knee is then
// expected to go toward +z.
INSTANTIATE_TEST_SUITE_P(Hints, TwoBoneIKBendTests,
                         ::testing::Values(BendCase{{0, 0, 1}, {0, 0, 1}}, BendCase{{0, 0, -1}, {0, 0, -1}},
                                           BendCase{{1, 0, 0}, {1, 0, 0}}, BendCase{{0, 0, 0}, {0, 0, 1}}));

TEST(TwoBoneIKTests, WithoutAHintKeepsTheSideTheKneeAlreadyBendsTo) {
    Leg leg({0, -0.49f, -0.1f});  // knee already bent backward
    const glm::vec3 target(0, 0.3f, 0.05f);
    ASSERT_TRUE(TwoBoneIK::Solve(*leg.hip, *leg.knee, *leg.foot, target));
    EXPECT_LT(glm::length(leg.foot->position() - target), 1e-3f);
    // The existing bend picks the side, and the knee ends near z = -0.33, further back than its
    // starting -0.1.
    EXPECT_LT(leg.knee->position().z, -0.1f);
}

TEST(TwoBoneIKTests, DegenerateChainIsLeftAlone) {
    Leg leg({0, 0, 0});  // knee on the hip: no upper bone
    const glm::vec3 before = leg.foot->position();
    EXPECT_FALSE(TwoBoneIK::Solve(*leg.hip, *leg.knee, *leg.foot, {0.3f, 0.5f, 0}));
    // Exact equality is intended: when Solve returns false it must not have written to the chain
    // at all.
    EXPECT_EQ(leg.foot->position(), before);
}

TEST(TwoBoneIKTests, FromToRotationTurnsOneDirectionOntoAnother) {
    // Inputs need not have unit length. The opposite pairs matter most, because their cross
    // product is zero and gives no rotation axis; they lie on two different axes, so one fixed
    // substitute axis parallel to either would fail.
    const glm::vec3 cases[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 0, -3}}, {{1, 1, 0}, {0, 0.5f, 2}},
                                  {{0, 1, 0}, {0, 1, 0}}, {{1, 0, 0}, {-1, 0, 0}}};
    for (const auto& c : cases) {
        const glm::vec3 turned = TwoBoneIK::FromToRotation(c[0], c[1]) * glm::normalize(c[0]);
        EXPECT_LT(glm::length(turned - glm::normalize(c[1])), 1e-5f);
    }
}
