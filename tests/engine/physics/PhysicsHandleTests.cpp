// Handles to the physics world's records: a handle kept past its record's removal reads
// as none (never a newer record in the same slot), and the world's calls by handle do
// nothing for it.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsHandle.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTesting::PhysicsFixture;

namespace {

TEST(RecordPoolTests, ARemovedRecordsHandleReadsAsNoneEvenOnceItsSlotIsTakenAgain) {
    RecordPool<std::string> pool;
    const PhysicsHandle first = pool.Make();
    *pool.Get(first) = "first";
    const PhysicsHandle second = pool.Make();
    *pool.Get(second) = "second";
    EXPECT_EQ(pool.size(), 2u);

    pool.Remove(first);
    EXPECT_EQ(pool.Get(first), nullptr);
    EXPECT_EQ(pool.size(), 1u);
    pool.Remove(first);  // twice is harmless
    EXPECT_EQ(pool.size(), 1u);

    const PhysicsHandle third = pool.Make();
    EXPECT_EQ(third.index, first.index);  // the slot is reused...
    EXPECT_NE(third.generation, first.generation);
    EXPECT_EQ(pool.Get(first), nullptr);  // ...but the old handle does not reach the new record
    ASSERT_NE(pool.Get(third), nullptr);
    EXPECT_EQ(*pool.Get(third), "");  // a fresh record, nothing left of the old one
    EXPECT_EQ(*pool.Get(second), "second");
    EXPECT_EQ(pool.Get(PhysicsHandle{}), nullptr);
    EXPECT_FALSE(PhysicsHandle{});
    EXPECT_EQ(pool.Get(PhysicsHandle{99, 1}), nullptr);  // a slot never made
}

class PhysicsHandleTests : public PhysicsFixture {};

TEST_F(PhysicsHandleTests, AHandleToADeletedBodyReadsAsNoneAndChangesNothing) {
    GameObject& doomed = Ball("Doomed", {0, 5, 0});
    const PhysicsHandle old = BodyOf(doomed).physicsBinding().handle;
    ASSERT_TRUE(old);
    ASSERT_NE(world.BulletBody(old), nullptr);
    GameObject::DestroyImmediate(&doomed);
    EXPECT_EQ(world.BulletBody(old), nullptr);
    EXPECT_FALSE(world.BodyInSimulation(old));
    EXPECT_EQ(world.BodyVelocity(old), glm::vec3(0.0f));

    // A body made now takes the freed slot; the old handle still names nothing.
    GameObject& next = Ball("Next", {10, 5, 0});
    BodyOf(next).SetUseGravity(false);
    const PhysicsHandle fresh = BodyOf(next).physicsBinding().handle;
    EXPECT_EQ(fresh.index, old.index);
    EXPECT_NE(fresh, old);
    world.SetBodyVelocity(old, {5, 5, 5});
    world.AddBodyForce(old, {5, 5, 5}, ForceMode::VelocityChange);
    world.TeleportBody(old);
    world.RemoveBody(old);
    EXPECT_EQ(BodyOf(next).velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(BodyOf(next).inWorld());
    Step();
    EXPECT_EQ(next.transform().position(), glm::vec3(10, 5, 0));
}

TEST_F(PhysicsHandleTests, ABodySwitchedOffKeepsItsRecordAndItsMotion) {
    GameObject& ball = Ball("Ball", {0, 5, 0});
    Rigidbody& body = BodyOf(ball);
    body.SetUseGravity(false);
    body.SetVelocity({1, 0, 0});
    const PhysicsHandle handle = body.physicsBinding().handle;
    ball.SetActive(false);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.bodyRecordCount(), 1u);
    EXPECT_FALSE(body.inWorld());
    ball.SetActive(true);
    EXPECT_EQ(body.physicsBinding().handle, handle);
    EXPECT_EQ(body.velocity(), glm::vec3(1, 0, 0));
    Step();
    EXPECT_NEAR(ball.transform().position().x, 0.02f, 1e-5f);
}

}  // namespace
