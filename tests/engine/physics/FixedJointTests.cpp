// FixedJoint: holding a body to a moving kinematic one or to the world, made and
// destroyed at run time, and dying with either of its bodies.
#include <gtest/gtest.h>

#include "engine/physics/FixedJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTesting::PhysicsFixture;

namespace {

// Hangs a simulated load one metre below a kinematic plunger and checks when a FixedJoint holds
// the two together and when it lets go. A joint is added to one object, the other's body is
// connected, and the frames are stepped. Gravity pulls on the load throughout, so its height shows
// whether the joint still holds. The plunger moves when DragPlunger tells it to, and the base
// fixture's runtime must exist before the two objects are built as members.
class FixedJointTests : public PhysicsFixture {
protected:
    // A kinematic "plunger" at (0, 5, 0) and a simulated load one metre below it.
    GameObject& plunger = Ball("Plunger", {0, 5, 0}, 0.2f, true);
    GameObject& load = Ball("Load", {0, 4, 0}, 0.4f);

    // Each target is taken from the body's current position, so the Step() must finish one move
    // before the next is worked out. Fifty moves of 0.04 add up to 2 m.
    void DragPlunger(int steps, const glm::vec3& perStep) {
        for (int i = 0; i < steps; ++i) {
            BodyOf(plunger).MovePosition(BodyOf(plunger).position() + perStep);
            Step();
        }
    }
};

TEST_F(FixedJointTests, KinematicBodyDragsTheJointedBodyAlong) {
    auto& joint = plunger.AddComponent<FixedJoint>();
    joint.SetConnectedBody(&BodyOf(load));
    DragPlunger(50, {0.04f, 0, 0});  // 2 m/s for a second

    EXPECT_TRUE(joint.isActiveInWorld());
    const glm::vec3 offset = load.transform().position() - plunger.transform().position();
    EXPECT_NEAR(offset.x, 0.0f, 0.03f);
    EXPECT_NEAR(offset.y, -1.0f, 0.03f);
    EXPECT_NEAR(load.transform().position().x, 2.0f, 0.05f);
}

// The control case for the drag test. One second of free fall drops the load about 4.9 m, from 4
// to below 0, and the radii of 0.2 and 0.4 leave a gap, so the plunger cannot push it sideways.
TEST_F(FixedJointTests, WithoutTheJointTheLoadJustFalls) {
    DragPlunger(50, {0.04f, 0, 0});
    EXPECT_LT(Y(load), 0.0f);
    EXPECT_NEAR(load.transform().position().x, 0.0f, 1e-4f);
}

TEST_F(FixedJointTests, AJointOnTheSimulatedSideWorksTheSameWay) {
    auto& joint = load.AddComponent<FixedJoint>();
    joint.SetConnectedBody(&BodyOf(plunger));
    DragPlunger(50, {0, 0, 0.04f});
    EXPECT_NEAR(load.transform().position().z, 2.0f, 0.05f);
    EXPECT_NEAR(Y(load), 4.0f, 0.03f);
}

TEST_F(FixedJointTests, WithoutAConnectedBodyItHoldsToTheWorld) {
    load.AddComponent<FixedJoint>();
    // Two seconds of free fall would be nearly 20 m, so staying within 2 cm shows that the world
    // is holding the load.
    Step(100);
    EXPECT_NEAR(Y(load), 4.0f, 0.02f);
}

TEST_F(FixedJointTests, AddsABodyWhenItsObjectHasNone) {
    GameObject& bare = GameObject::Create("Bare");
    bare.AddComponent<FixedJoint>();
    EXPECT_NE(bare.GetComponent<Rigidbody>(), nullptr);
}

TEST_F(FixedJointTests, DestroyingTheJointLetsGo) {
    auto& joint = plunger.AddComponent<FixedJoint>();
    joint.SetConnectedBody(&BodyOf(load));
    Step(20);
    EXPECT_NEAR(Y(load), 4.0f, 0.03f);
    GameObject::Destroy(&joint);
    Step(30);
    // Thirty steps are 0.6 s, a fall of about 1.8 m from 4 to roughly 2.2. A joint that let go
    // late would leave the load higher.
    EXPECT_LT(Y(load), 2.5f);  // free fall for the whole 0.6 s
    EXPECT_EQ(world.jointCount(), 0u);
}

TEST_F(FixedJointTests, DestroyingEitherBodyDestroysTheJointAndFreesTheOther) {
    for (bool destroyPlunger : {true, false}) {
        Runtime fresh;
        GameObject& a = GameObject::Create("Plunger");
        a.transform().SetPosition({0, 5, 0});
        a.AddComponent<SphereCollider>().SetRadius(0.2f);
        a.AddComponent<Rigidbody>().SetIsKinematic(true);
        GameObject& b = GameObject::Create("Load");
        b.transform().SetPosition({0, 4, 0});
        b.AddComponent<SphereCollider>().SetRadius(0.4f);
        auto& body = b.AddComponent<Rigidbody>();
        // The joint sits on the plunger; destroying the load's body must end it too.
        auto& joint = a.AddComponent<FixedJoint>();
        joint.SetConnectedBody(&body);
        // The Ref tests false once its joint is destroyed, so it can still be asked when the plain
        // reference must no longer be used.
        Ref<FixedJoint> jointRef(&joint);
        for (int i = 0; i < 10; ++i) fresh.Frame(Time::fixedDeltaTime());
        ASSERT_TRUE(joint.isActiveInWorld());

        if (destroyPlunger) {
            GameObject::Destroy(&a);
        } else {
            // Removes the body alone and leaves the plunger object in place, so the joint has to
            // end because of its body and not because its object went away.
            GameObject::Destroy(a.GetComponent<Rigidbody>());
        }
        fresh.Frame(Time::fixedDeltaTime());
        EXPECT_FALSE(jointRef) << (destroyPlunger ? "plunger object" : "plunger body");
        // Measured after the frame that carries out the destruction. Twenty more steps are 0.4 s,
        // a free fall of nearly 0.8 m against the 0.5 asked for.
        const float y = b.transform().position().y;
        for (int i = 0; i < 20; ++i) fresh.Frame(Time::fixedDeltaTime());
        EXPECT_LT(b.transform().position().y, y - 0.5f);
        EXPECT_EQ(fresh.GetSubsystem<PhysicsWorld>().jointCount(), 0u);
    }
}

// Here the joint's own object survives and the connected one is destroyed, so the joint must end
// through its link to the other body.
TEST_F(FixedJointTests, DestroyingTheConnectedBodyDestroysAJointOnTheOtherObject) {
    auto& joint = load.AddComponent<FixedJoint>();
    joint.SetConnectedBody(&BodyOf(plunger));
    Ref<FixedJoint> jointRef(&joint);
    Step(10);
    GameObject::Destroy(&plunger);
    Step();
    EXPECT_FALSE(jointRef);
    Step(20);
    EXPECT_LT(Y(load), 3.5f);
}

TEST_F(FixedJointTests, DeactivatingABodyPausesTheJointAndReactivatingRestoresIt) {
    auto& joint = plunger.AddComponent<FixedJoint>();
    joint.SetConnectedBody(&BodyOf(load));
    Step(5);
    plunger.SetActive(false);
    // Checked before any step, so the joint must leave the world at once when the plunger is
    // deactivated.
    EXPECT_FALSE(joint.isActiveInWorld());
    Step(10);
    EXPECT_LT(Y(load), 3.9f);  // fell while the plunger was away
    // Restores both the one-metre gap and zero speed before the joint returns, so the fall does
    // not affect the last check. Without the joint, 30 steps would take the load down to about
    // 2.2.
    load.transform().SetPosition({0, 4, 0});
    BodyOf(load).SetVelocity({0, 0, 0});
    plunger.SetActive(true);
    Step(30);
    EXPECT_TRUE(joint.isActiveInWorld());
    EXPECT_NEAR(Y(load), 4.0f, 0.03f);
}

}  // namespace
