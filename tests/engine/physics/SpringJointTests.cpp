// SpringJoint: a spring between anchors that acts outside [minDistance, maxDistance],
// with a damper, stable at any stiffness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTesting::PhysicsFixture;

namespace {

class SpringJointTests : public PhysicsFixture {
protected:
    // Two free-floating bodies `gap` apart along x, sprung together with zero rest length
    // at their origins (the way plungers pull toward each other).
    SpringJoint& FloatingPair(GameObject*& a, GameObject*& b, float gap, float spring, float damper) {
        a = &Ball("A", {0, 0, 0}, 0.2f);
        b = &Ball("B", {gap, 0, 0}, 0.2f);
        for (GameObject* go : {a, b}) {
            BodyOf(*go).SetUseGravity(false);
            BodyOf(*go).SetAngularDrag(0.0f);
        }
        Physics::IgnoreLayerCollision(0, 0);  // let them pass through each other
        auto& joint = a->AddComponent<SpringJoint>();
        joint.SetConnectedBody(&BodyOf(*b));
        joint.SetAutoConfigureConnectedAnchor(false);
        joint.SetEnablePreprocessing(false);
        joint.SetAnchor({0, 0, 0});
        joint.SetConnectedAnchor({0, 0, 0});
        joint.SetSpring(spring);
        joint.SetDamper(damper);
        return joint;
    }

    static float Distance(GameObject& a, GameObject& b) {
        return glm::length(a.transform().position() - b.transform().position());
    }
};

TEST_F(SpringJointTests, ZeroLimitsDrawTheOriginsTogetherWithEqualAndOppositeForces) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    FloatingPair(a, b, 4.0f, 20.0f, 0.0f);
    float closest = 4.0f;
    for (int i = 0; i < 40; ++i) {
        Step();
        closest = std::min(closest, Distance(*a, *b));
        // Momentum is kept: the pair's middle never moves.
        EXPECT_NEAR((a->transform().position().x + b->transform().position().x) * 0.5f, 2.0f, 1e-3f);
    }
    EXPECT_LT(closest, 0.5f);
}

TEST_F(SpringJointTests, TheDamperTakesOutTheSwing) {
    float late[2] = {0, 0};
    const float dampers[2] = {0.0f, 2.0f};
    for (int run = 0; run < 2; ++run) {
        Runtime fresh;
        GameObject* a = nullptr;
        GameObject* b = nullptr;
        FloatingPair(a, b, 4.0f, 20.0f, dampers[run]);
        for (int i = 0; i < 150; ++i) {
            fresh.Frame(Time::fixedDeltaTime());
            if (i >= 100) late[run] = std::max(late[run], Distance(*a, *b));
        }
    }
    // Undamped, the pair still swings wide after two seconds; damped, it has settled.
    EXPECT_GT(late[0], 1.0f);
    EXPECT_LT(late[1], 0.1f);
    EXPECT_LT(late[1], late[0] * 0.1f);
}

struct HangCase {
    const char* name;
    float minDistance;
    float maxDistance;
    float expected;  // hanging distance below the anchor
};

class SpringHangTests : public SpringJointTests, public ::testing::WithParamInterface<HangCase> {};

TEST_P(SpringHangTests, AHangingWeightStretchesTheSpringByMgOverK) {
    // A weight on a spring from a held point settles where the spring carries its weight:
    // m g / k beyond the slack range.
    GameObject& hook = GameObject::Create("Hook");  // a held point with nothing to bump into
    hook.transform().SetPosition({0, 10, 0});
    hook.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& weight = Ball("Weight", {0, 10 - GetParam().maxDistance, 0}, 0.2f);
    BodyOf(weight).SetMass(2.0f);
    auto& joint = weight.AddComponent<SpringJoint>();
    joint.SetConnectedBody(&BodyOf(hook));
    joint.SetAutoConfigureConnectedAnchor(false);
    joint.SetConnectedAnchor({0, 0, 0});
    joint.SetSpring(200.0f);
    joint.SetDamper(20.0f);
    joint.SetMinDistance(GetParam().minDistance);
    joint.SetMaxDistance(GetParam().maxDistance);
    Step(250);
    EXPECT_NEAR(10.0f - Y(weight), GetParam().expected, 0.01f);
    EXPECT_NEAR(joint.currentDistance(), GetParam().expected, 0.01f);
    EXPECT_NEAR(weight.transform().position().x, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Limits, SpringHangTests,
                         ::testing::Values(HangCase{"ZeroLength", 0, 0, 2.0f * 9.81f / 200.0f},
                                           HangCase{"SlackToThree", 0, 3, 3.0f + 2.0f * 9.81f / 200.0f},
                                           HangCase{"RestLengthTwo", 2, 2, 2.0f + 2.0f * 9.81f / 200.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpringJointTests, InsideTheSlackRangeThereIsNoForce) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    auto& joint = FloatingPair(a, b, 2.0f, 50.0f, 1.0f);
    joint.SetMinDistance(1.0f);
    joint.SetMaxDistance(3.0f);
    Step(50);
    EXPECT_FLOAT_EQ(Distance(*a, *b), 2.0f);
    EXPECT_EQ(BodyOf(*b).velocity(), glm::vec3(0.0f));
}

TEST_F(SpringJointTests, BelowTheMinimumItPushesApart) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    auto& joint = FloatingPair(a, b, 1.0f, 50.0f, 1.0f);
    joint.SetMinDistance(2.0f);
    joint.SetMaxDistance(5.0f);
    Step(50);
    EXPECT_GT(Distance(*a, *b), 2.0f);
}

TEST_F(SpringJointTests, AutomaticConnectedAnchorKeepsTheStartingOffset) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    auto& joint = FloatingPair(a, b, 4.0f, 20.0f, 1.0f);
    joint.SetAutoConfigureConnectedAnchor(true);
    Step(50);
    EXPECT_NEAR(Distance(*a, *b), 4.0f, 1e-3f);
    // The computed anchor is B's point where A's anchor was: 4 m behind B's origin.
    EXPECT_NEAR(joint.connectedAnchor().x, -4.0f, 1e-3f);
}

TEST_F(SpringJointTests, AVeryStiffSpringStaysStable) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    FloatingPair(a, b, 3.0f, 1e6f, 0.0f);
    for (int i = 0; i < 100; ++i) {
        Step();
        ASSERT_TRUE(std::isfinite(a->transform().position().x));
        ASSERT_LT(Distance(*a, *b), 3.0f + 1e-3f);
    }
    EXPECT_LT(Distance(*a, *b), 0.05f);
}

TEST_F(SpringJointTests, PullsABodyToAHeldOneAndSettingsChangeLive) {
    GameObject& held = GameObject::Create("Held");
    held.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& pulled = Ball("Pulled", {0, 0, 6}, 0.2f);
    BodyOf(pulled).SetUseGravity(false);
    auto& joint = pulled.AddComponent<SpringJoint>();
    joint.SetConnectedBody(&BodyOf(held));
    joint.SetAutoConfigureConnectedAnchor(false);
    joint.SetSpring(0.0f);
    joint.SetDamper(0.0f);
    Step(20);
    EXPECT_FLOAT_EQ(pulled.transform().position().z, 6.0f);  // a spring of nothing
    joint.SetSpring(30.0f);
    joint.SetDamper(15.0f);
    Step(150);
    EXPECT_NEAR(pulled.transform().position().z, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(held.transform().position().z, 0.0f);
}

}  // namespace
