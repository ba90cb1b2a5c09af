// Rigidbody: simulated motion written back to the Transform, kinematic bodies following
// their Transforms, forces, settings switched at run time, activation.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTesting::PhysicsFixture;

namespace {

// Drives bodies through fixed steps of 0.02 s, so 50 steps make one second, and compares the
// resulting Transform and body state with hand-computed motion. Tests set up objects, step, change
// a setting or a Transform, then step again, because most changes reach the simulation during a
// step. Deactivation is the exception checked here, seen by queries at once.
class RigidbodyTests : public PhysicsFixture {};

// Updating speed before position gives 9.81 * 0.02^2 * (50 * 51 / 2) = 5.003 m of fall against the
// exact 4.905 m, so the 0.15 tolerance covers the step error.
TEST_F(RigidbodyTests, FallsUnderGravityAndWritesItsPoseBack) {
    GameObject& ball = Ball("Ball", {0, 20, 0});
    Step(50);
    // One second of free fall (the integrator lands within a few percent of 1/2 g t^2).
    EXPECT_NEAR(Y(ball), 20.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(BodyOf(ball).velocity().y, -9.81f, 0.05f);
    EXPECT_EQ(BodyOf(ball).position(), ball.transform().position());
}

TEST_F(RigidbodyTests, WithoutGravityItKeepsItsPlace) {
    GameObject& ball = Ball("Ball", {0, 20, 0});
    BodyOf(ball).SetUseGravity(false);
    Step(50);
    EXPECT_FLOAT_EQ(Y(ball), 20.0f);
    BodyOf(ball).SetUseGravity(true);
    Step(10);
    EXPECT_LT(Y(ball), 19.9f);
}

TEST_F(RigidbodyTests, ComesToRestOnTheFloor) {
    Floor();
    GameObject& ball = Ball("Ball", {0, 3, 0});
    Step(150);
    EXPECT_NEAR(Y(ball), 0.5f, 0.03f);
    EXPECT_LT(glm::length(BodyOf(ball).velocity()), 0.05f);
}

// The jump must survive the next step instead of being overwritten by the simulated pose. From y =
// 10 the ball needs about 1.4 s, or 70 steps, to land again, so 100 are enough.
TEST_F(RigidbodyTests, GameCodeMovingASimulatedBodyTeleportsIt) {
    Floor();
    GameObject& ball = Ball("Ball", {0, 3, 0});
    Step(100);
    ball.transform().SetPosition({5, 10, 0});
    Step();
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(Y(ball), 10.0f, 0.05f);
    Step(100);
    EXPECT_NEAR(Y(ball), 0.5f, 0.03f);  // fell again from the new place
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 0.01f);
}

// Expected speeds follow from mass 2 and a 0.02 s step: Force 100 / 2 * 0.02 = 1, Acceleration 100
// * 0.02 = 2, Impulse 3 / 2 = 1.5, and VelocityChange 3 whatever the mass.
struct ForceCase {
    const char* name;
    ForceMode mode;
    glm::vec3 input;
    float expectedSpeed;  // along x after one step, mass 2, no gravity
};

class RigidbodyForceTests : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(RigidbodyForceTests, ForceModesChangeVelocityAsTheirUnitsSay) {
    GameObject& ball = Ball("Ball", {0, 0, 0});
    Rigidbody& body = BodyOf(ball);
    body.SetMass(2.0f);
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    Step();
    body.AddForce(GetParam().input, GetParam().mode);
    Step();
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
    Step();  // continuous modes last one step only; instant ones do not repeat
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// The generator turns each case's name into part of the test name, so names must be unique and use
// only characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    Modes, RigidbodyForceTests,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, {100, 0, 0}, 100.0f / 2.0f * 0.02f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, {100, 0, 0}, 100.0f * 0.02f},
                      ForceCase{"Impulse", ForceMode::Impulse, {3, 0, 0}, 1.5f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, {3, 0, 0}, 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The balls start 10 m apart in z and move along x, so they never touch. Scaling speed by 1 - 2 *
// 0.02 = 0.96 per step would leave 0.52 after 50 steps, against 0.54 from the exponential, within
// the tolerance.
TEST_F(RigidbodyTests, DragSlowsTheBodyDown) {
    GameObject& free = Ball("Free", {0, 0, 0});
    GameObject& dragged = Ball("Dragged", {0, 0, 10});
    for (GameObject* go : {&free, &dragged}) {
        BodyOf(*go).SetUseGravity(false);
        BodyOf(*go).SetVelocity({4, 0, 0});
    }
    BodyOf(dragged).SetDrag(2.0f);
    Step(50);
    EXPECT_NEAR(BodyOf(free).velocity().x, 4.0f, 1e-4f);
    // About e^-2 of the speed is left after a second.
    EXPECT_NEAR(BodyOf(dragged).velocity().x, 4.0f * std::exp(-2.0f), 0.05f);
}

TEST_F(RigidbodyTests, FrozenAxesDoNotMove) {
    GameObject& ball = Ball("Ball", {0, 5, 0});
    // The frozen axis has to resist both gravity and the upward speed of 3 set next, while x still
    // covers 1 * 25 * 0.02 = 0.5 m.
    BodyOf(ball).SetConstraints(RigidbodyConstraints::FreezePositionY);
    BodyOf(ball).SetVelocity({1, 3, 0});
    Step(25);
    EXPECT_FLOAT_EQ(Y(ball), 5.0f);
    EXPECT_NEAR(ball.transform().position().x, 0.5f, 0.01f);
}

TEST_F(RigidbodyTests, KinematicPartUnderAMovingParentFollowsItThenFallsWhenSetFree) {
    Floor();
    GameObject& enemy = GameObject::Create("Enemy");
    enemy.transform().SetPosition({0, 3, 0});
    GameObject& part = Ball("Part", {0, 0, 0}, 0.25f, true);
    part.transform().SetParent(&enemy.transform(), false);
    // With the parent at y = 3, this local offset puts the part at world height 4.
    part.transform().SetLocalPosition({0, 1, 0});

    for (int i = 1; i <= 20; ++i) {
        enemy.transform().SetPosition({0.1f * i, 3, 0});
        Step();
        // The body in the simulation is where the animated hierarchy put the part.
        EXPECT_NEAR(BodyOf(part).position().x, 0.1f * i, 1e-4f);
        EXPECT_NEAR(BodyOf(part).position().y, 4.0f, 1e-4f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, &part);

    // The part was carried at 0.1 m per step, or 5 m/s. It must not keep that speed once
    // simulated, since it has to land within 0.05 of x = 2 while the parent goes on to x = 12.
    BodyOf(part).SetIsKinematic(false);
    part.transform().SetParent(nullptr);
    for (int i = 21; i <= 120; ++i) {
        enemy.transform().SetPosition({0.1f * i, 3, 0});
        Step();
    }
    EXPECT_NEAR(Y(part), 0.25f, 0.03f);                       // fell to the floor
    EXPECT_NEAR(part.transform().position().x, 2.0f, 0.05f);  // and no longer follows
}

// The pusher's front face is 0.5 ahead of its centre and the ball's radius is 0.5, so they meet
// when the centre reaches z = 1, at i = 20. From then on the ball's centre stays at least about 1
// m ahead.
TEST_F(RigidbodyTests, KinematicMovePushesSimulatedBodies) {
    Floor();
    GameObject& ball = Ball("Ball", {0, 0.5f, 2});
    GameObject& pusher = StaticBox("Pusher", {0, 0.5f, 0}, {2, 1, 1});
    auto& body = pusher.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    Step(10);
    for (int i = 1; i <= 50; ++i) {
        body.MovePosition({0, 0.5f, 0.05f * i});
        Step();
    }
    // The transform followed the moves, and the ball was shoved ahead of the pusher.
    EXPECT_NEAR(pusher.transform().position().z, 2.5f, 1e-4f);
    EXPECT_GT(ball.transform().position().z, 2.5f + 0.5f + 0.5f - 0.05f);
}

TEST_F(RigidbodyTests, SwitchingKinematicTakesEffectAtTheNextStep) {
    GameObject& ball = Ball("Ball", {0, 5, 0}, 0.5f, true);
    Step(20);
    EXPECT_FLOAT_EQ(Y(ball), 5.0f);
    BodyOf(ball).SetIsKinematic(false);
    Step();
    EXPECT_LT(Y(ball), 5.0f);
    Step(10);
    BodyOf(ball).SetIsKinematic(true);
    const float held = Y(ball);
    // Turning kinematic clears the falling speed at once, before another step runs.
    EXPECT_EQ(BodyOf(ball).velocity(), glm::vec3(0.0f));
    Step(10);
    EXPECT_FLOAT_EQ(Y(ball), held);
}

TEST_F(RigidbodyTests, DeactivatingTheObjectTakesTheBodyOutAndReactivatingBringsItBack) {
    GameObject& ball = Ball("Ball", {0, 10, 0});
    Step(10);
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}));

    ball.SetActive(false);
    // Both checks come before any step: deactivation removes the body and its collider from
    // queries immediately, and the Transform keeps the height it had.
    EXPECT_FALSE(BodyOf(ball).inWorld());
    EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}));
    const float parked = Y(ball);
    Step(20);
    EXPECT_FLOAT_EQ(Y(ball), parked);
    EXPECT_EQ(world.bodyCount(), 0u);

    ball.SetActive(true);
    EXPECT_TRUE(BodyOf(ball).inWorld());
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}));
    Step(5);
    EXPECT_LT(Y(ball), parked);
}

// At 4 m per step the discrete bullet goes from z = 8 to z = 12. The wall spans only 9.95 to
// 10.05, so neither position overlaps it. Each mode gets its own Runtime, wall and bullet.
TEST_F(RigidbodyTests, ContinuousDetectionKeepsAFastBodyFromTunnelling) {
    for (CollisionDetectionMode mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        Runtime fresh;
        GameObject& wall = GameObject::Create("Wall");
        wall.transform().SetPosition({0, 0, 10});
        wall.AddComponent<BoxCollider>().SetSize({4, 4, 0.1f});
        GameObject& bullet = GameObject::Create("Bullet");
        bullet.AddComponent<SphereCollider>().SetRadius(0.1f);
        auto& body = bullet.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetCollisionDetectionMode(mode);
        body.SetVelocity({0, 0, 200});  // 4 m per step
        for (int i = 0; i < 10; ++i) fresh.Frame(Time::fixedDeltaTime());
        const float z = bullet.transform().position().z;
        if (mode == CollisionDetectionMode::Discrete) {
            EXPECT_GT(z, 10.0f) << "a discrete body this fast passes through";
        } else {
            EXPECT_LT(z, 10.0f) << "a continuous body must stop at the wall";
        }
    }
}

TEST_F(RigidbodyTests, MassMustBePositive) {
    GameObject& ball = Ball("Ball", {0, 0, 0});
    EXPECT_THROW(BodyOf(ball).SetMass(0.0f), InvalidArgumentError);
    EXPECT_THROW(BodyOf(ball).SetMass(-1.0f), InvalidArgumentError);
    // A rejected mass leaves the previous value in place.
    EXPECT_FLOAT_EQ(BodyOf(ball).mass(), 1.0f);
}

TEST_F(RigidbodyTests, ABodyWithoutSolidCollidersFallsThroughEverything) {
    Floor();
    GameObject& ghost = GameObject::Create("Ghost");
    ghost.transform().SetPosition({0, 2, 0});
    ghost.AddComponent<Rigidbody>();
    Step(50);
    EXPECT_LT(Y(ghost), -2.0f);
    // The ray ends at y = 1, above the floor's top at 0, so the floor cannot be what it hits.
    EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 19.0f));
}

}  // namespace
