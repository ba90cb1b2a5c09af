// Colliders: which body they belong to, static colliders moved by game code, compound
// bodies, bounds, enabling and disabling.
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTesting::ContactRecorder;
using PhysicsTesting::PhysicsFixture;

namespace {

// Checks which body a collider belongs to and that the physics world keeps up when colliders are
// moved, resized, disabled or gain and lose a body. Most tests change an object and then cast a
// ray at it, reading the collider, body and distance from the hit. Tests about falling run Step()
// long enough for the object to land. The fixture's floor has its top at y = 0, so a ball of
// radius 0.5 or a unit box rests with its centre at y = 0.5.
class ColliderTests : public PhysicsFixture {};

TEST_F(ColliderTests, ACollidersBodyIsTheOneOnItsOwnObject) {
    GameObject& ball = Ball("Ball", {0, 0, 0});
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->attachedRigidbody(), &BodyOf(ball));
    EXPECT_EQ(BodyOf(ball).shapeColliders(), std::vector<Collider*>{ball.GetComponent<SphereCollider>()});

    // A collider on a child object is not part of the parent's body: it stays static.
    GameObject& child = GameObject::Create("Child", &ball.transform());
    // The ray below comes down from z = 10 and meets the child at z = 3 before the ball at the
    // origin, so the hit shows what the child itself reports.
    child.transform().SetLocalPosition({0, 0, 3});
    auto& box = child.AddComponent<BoxCollider>();
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject, &child);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(ColliderTests, ABodyAddedAfterItsColliderTakesItOver) {
    GameObject& crate = StaticBox("Crate", {0, 5, 0}, {1, 1, 1});
    Floor();
    // Without a body the crate must not move, even with gravity acting for ten steps.
    Step(10);
    EXPECT_FLOAT_EQ(Y(crate), 5.0f);
    auto& body = crate.AddComponent<Rigidbody>();
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidbody(), &body);
    // The crate has 4.5 m to fall, which takes a little under a second. A hundred steps of 0.02 s
    // leave it time to settle.
    Step(100);
    EXPECT_NEAR(Y(crate), 0.5f, 0.03f);
    // Removing the body leaves a static box where the crate came to rest.
    GameObject::Destroy(&body);
    // The destroyed body is given a frame to go away before the ray looks for what is left. The
    // crate's centre is near 0.5, so its top is hit near y = 1.
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, &crate);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
}

TEST_F(ColliderTests, SeveralCollidersMakeOneCompoundBodyAndHitsNameTheRightOne) {
    GameObject& dumbbell = GameObject::Create("Dumbbell");
    dumbbell.transform().SetPosition({0, 0, 10});
    auto& left = dumbbell.AddComponent<SphereCollider>();
    left.SetCenter({-2, 0, 0});
    auto& right = dumbbell.AddComponent<SphereCollider>();
    right.SetCenter({2, 0, 0});
    right.SetRadius(1.0f);
    auto& body = dumbbell.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-2, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &left);
    EXPECT_EQ(hit.rigidbody, &body);
    // The left ball keeps the default radius of 0.5, so its near side is at 10 - 0.5 = 9.5. The
    // right one was set to radius 1 and is met at 9.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &right);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    // The left ball ends at x = -1.5 and the right one begins at x = 1, so a ray at x = 0 passes
    // between them.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));

    // The compound turns with its object.
    dumbbell.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // A quarter turn about y carries +x onto -z, and the query must see it without a Step().
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-2f);  // the right ball now sits in front, at z = 8
    EXPECT_EQ(hit.collider, &right);
}

TEST_F(ColliderTests, CompoundContactsNameTheTouchingCollider) {
    Floor();
    GameObject& stick = GameObject::Create("Stick");
    stick.transform().SetPosition({0, 2, 0});
    auto& low = stick.AddComponent<SphereCollider>();
    low.SetCenter({0, -1, 0});
    stick.AddComponent<SphereCollider>().SetCenter({0, 1, 0});
    // With rotation frozen the stick cannot topple and bring its upper ball down to the floor.
    stick.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The recorder sits on the floor, so the collider it notes is the other party's, here the
    // lower ball. One entry after 60 steps shows that lasting contact is not reported as entering
    // again.
    auto& floorLog = GameObject::Find("Floor")->AddComponent<ContactRecorder>();
    Step(60);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    EXPECT_EQ(floorLog.collisions[0].collider, &low);
}

TEST_F(ColliderTests, StaticCollidersFollowTheirTransformWhenMoved) {
    GameObject& wall = StaticBox("Wall", {0, 0, 5}, {2, 2, 0.2f});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    wall.transform().SetPosition({0, 10, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, 0, 1}, 10.0f));

    // A moved floor still carries what lands on it.
    GameObject& floor = StaticBox("Moved floor", {50, -20, 0}, {4, 1, 4});
    GameObject& ball = Ball("Ball", {0, 2, 0});
    // The floor is one metre thick, so a centre at y = -0.5 puts its top at 0. The ball falls 1.5
    // m in about 28 steps, well within the 60.
    floor.transform().SetPosition({0, -0.5f, 0});
    Step(60);
    EXPECT_NEAR(Y(ball), 0.5f, 0.03f);
}

TEST_F(ColliderTests, DisablingAColliderTakesItOutOfTheWorld) {
    GameObject& wall = StaticBox("Wall", {0, 0, 5}, {2, 2, 0.2f});
    auto& box = *wall.GetComponent<BoxCollider>();
    box.SetEnabled(false);
    EXPECT_FALSE(box.inWorld());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    box.SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));

    // On a body, the body keeps simulating without it, and falls through the floor.
    Floor();
    GameObject& ball = Ball("Ball", {3, 2, 0});
    Step(60);
    ASSERT_NEAR(Y(ball), 0.5f, 0.03f);
    // The ball is at rest on the floor by now, so losing its collider must set it moving again.
    // Thirty steps of free fall take it about 1.8 m down, far past -0.5.
    ball.GetComponent<SphereCollider>()->SetEnabled(false);
    Step(30);
    EXPECT_LT(Y(ball), -0.5f);
}

TEST_F(ColliderTests, ResizingTakesEffectAtOnce) {
    GameObject& ball = Ball("Ball", {0, 0, 10}, 0.5f, true);
    ball.GetComponent<SphereCollider>()->SetRadius(2.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The centre is at z = 10 with radius 2, so the near side is at 8. The wall below gives the
    // same number from half its new depth of 4.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    GameObject& wall = StaticBox("Wall", {5, 0, 10}, {1, 1, 1});
    wall.GetComponent<BoxCollider>()->SetSize({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    EXPECT_THROW(wall.GetComponent<BoxCollider>()->SetSize({-1, 1, 1}), InvalidArgumentError);
}

TEST_F(ColliderTests, BoundsCoverTheShapeWhereTheWorldPlacesIt) {
    GameObject& wall = StaticBox("Wall", {1, 2, 3}, {2, 4, 6});
    const Bounds b = wall.GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.center().y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 4.0f, 0.01f);
    EXPECT_NEAR(b.size().z, 6.0f, 0.01f);
    // The box spans 0 to 2, 0 to 4 and 0 to 6 on the three axes. This point is just inside each
    // upper limit, and x = 2.2 is outside by more than the bounds' slack.
    EXPECT_TRUE(b.Contains({1.9f, 3.9f, 5.9f}));
    EXPECT_FALSE(b.Contains({2.2f, 2, 3}));

    GameObject& ball = Ball("Ball", {0, 7, 0}, 0.5f, true);
    ball.GetComponent<SphereCollider>()->SetCenter({0, 1, 0});
    const Bounds s = ball.GetComponent<SphereCollider>()->bounds();
    // The collider's own centre adds to the object's position, 7 + 1 = 8. Extents are half sizes,
    // so they equal the radius.
    EXPECT_NEAR(s.center().y, 8.0f, 1e-4f);
    EXPECT_NEAR(s.extents().x, 0.5f, 1e-3f);
}

TEST_F(ColliderTests, CapsuleDirectionMustBeAnAxis) {
    GameObject& go = GameObject::Create("Capsule");
    auto& capsule = go.AddComponent<CapsuleCollider>();
    // Directions 0 to 2 stand for x, y and z. The refused value must leave the old direction in
    // place, which the ray then confirms against the shape itself.
    EXPECT_THROW(capsule.SetDirection(3), OutOfRangeError);
    EXPECT_EQ(capsule.direction(), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);  // default height 2 along y
}

}  // namespace
