// Line and ray tests through Physics: masks, distances, what a hit reports, triggers,
// and queries seeing bodies where their Transforms are now.
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTesting::PhysicsFixture;

namespace {

constexpr int kFlyerLayer = 8;

// Flies like a plunger: each physics step one line test over exactly the distance it is
// about to move, then a kinematic move if the way is clear.
class LineFlyer : public Component {
public:
    glm::vec3 direction{0, 0, 1};
    float speed = 60.0f;
    int mask = ~LayerMask::Of(kFlyerLayer);
    bool stopped = false;
    RaycastHit hit;
    std::vector<float> visited;  // z of every position it moved to

    void FixedUpdate() override {
        if (stopped) return;
        const glm::vec3 from = transform().position();
        const glm::vec3 to = from + direction * speed * Time::fixedDeltaTime();
        if (Physics::Linecast(from, to, hit, mask)) {
            stopped = true;
            return;
        }
        GetComponent<Rigidbody>()->MovePosition(to);
        visited.push_back(to.z);
    }
};

class PhysicsTests : public PhysicsFixture {};

TEST_F(PhysicsTests, LineTestPerStepCatchesAThinWallThatStepsWouldJumpOver) {
    // A 5 cm wall; the flyer covers 1.2 m per step, so no step ends inside the wall.
    GameObject& wall = StaticBox("Wall", {0, 0, 10.02f}, {4, 4, 0.05f});
    GameObject& flyer = Ball("Flyer", {0, 0, 0}, 0.1f, true, kFlyerLayer);
    auto& fly = flyer.AddComponent<LineFlyer>();

    Step(20);

    ASSERT_TRUE(fly.stopped);
    EXPECT_EQ(fly.hit.collider, wall.GetComponent<BoxCollider>());
    EXPECT_EQ(fly.hit.gameObject, &wall);
    EXPECT_EQ(fly.hit.rigidbody, nullptr);
    EXPECT_NEAR(fly.hit.point.z, 9.995f, 1e-3f);
    EXPECT_NEAR(fly.hit.normal.z, -1.0f, 1e-4f);
    // Stopped short of the wall, and the step it did not take would have passed it.
    EXPECT_LT(flyer.transform().position().z, 9.995f);
    EXPECT_GT(flyer.transform().position().z + 1.2f, 10.045f);
    for (float z : fly.visited) EXPECT_TRUE(z < 9.995f || z > 10.045f) << z;
}

struct MaskCase {
    const char* name;
    int mask;
    const char* expected;  // nullptr: no hit
};

class PhysicsMaskTests : public PhysicsFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(PhysicsMaskTests, MaskChoosesWhichLayersAHitMayBeOn) {
    StaticBox("Near", {0, 0, 5}, {2, 2, 0.2f}, 9);
    StaticBox("Far", {0, 0, 10}, {2, 2, 0.2f}, 10);
    RaycastHit hit;
    const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, GetParam().mask);
    if (!GetParam().expected) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject->name(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, PhysicsMaskTests,
    ::testing::Values(MaskCase{"All", Physics::AllLayers, "Near"},
                      MaskCase{"WithoutNear", ~LayerMask::Of(9), "Far"},
                      MaskCase{"OnlyFar", LayerMask::Of(10), "Far"},
                      MaskCase{"OnlyOther", LayerMask::Of(3), nullptr},
                      MaskCase{"Nothing", 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTests, DefaultMaskSkipsTheIgnoreRaycastLayer) {
    StaticBox("Hidden", {0, 0, 5}, {2, 2, 0.2f}, Physics::IgnoreRaycastLayer);
    StaticBox("Seen", {0, 0, 8}, {2, 2, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Seen");
}

TEST_F(PhysicsTests, HitOnABodyReportsTheBodyAndItsObject) {
    GameObject& ball = Ball("Ball", {0, 0, 6}, 1.0f, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit
    EXPECT_EQ(hit.rigidbody, &BodyOf(ball));
    EXPECT_EQ(hit.collider, ball.GetComponent<SphereCollider>());
    EXPECT_EQ(hit.gameObject, &ball);
    EXPECT_EQ(hit.transform(), &ball.transform());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(PhysicsTests, MaxDistanceAndLinecastEndStopTheTest) {
    StaticBox("Wall", {0, 0, 10}, {2, 2, 0.2f});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.8f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.95f));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 9.8f}));
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}));
    // Infinite rays reach far objects too.
    StaticBox("FarWall", {0, 0, -800}, {2, 2, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "FarWall");
    EXPECT_NEAR(hit.distance, 799.9f, 0.05f);
}

TEST_F(PhysicsTests, TriggersAreIgnoredUnlessTheQueryAsks) {
    GameObject& zone = StaticBox("Zone", {0, 0, 5}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    StaticBox("Wall", {0, 0, 10}, {2, 2, 0.2f});
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject->name(), "Zone");
    Physics::SetQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Zone");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
}

TEST_F(PhysicsTests, QueriesSeeBodiesWhereTheirTransformsAreNowWithoutAStep) {
    GameObject& mover = Ball("Mover", {0, 0, 5}, 0.5f, true);
    GameObject& falling = Ball("Falling", {3, 0, 5}, 0.5f, false);
    BodyOf(falling).SetUseGravity(false);
    Step();

    mover.transform().SetPosition({0, 4, 5});
    falling.transform().SetPosition({3, 4, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 4, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &mover);
    ASSERT_TRUE(Physics::Raycast({3, 4, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &falling);
}

TEST_F(PhysicsTests, RaycastAllListsEveryColliderNearestFirst) {
    StaticBox("C", {0, 0, 9}, {2, 2, 0.2f});
    StaticBox("A", {0, 0, 3}, {2, 2, 0.2f});
    Ball("B", {0, 0, 6}, 0.5f, true);
    StaticBox("Beyond", {0, 0, 30}, {2, 2, 0.2f});
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "A");
    EXPECT_EQ(hits[1].gameObject->name(), "B");
    EXPECT_EQ(hits[2].gameObject->name(), "C");
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
}

TEST_F(PhysicsTests, ShapesFollowTheirKindAndTheObjectsScale) {
    GameObject& capsule = GameObject::Create("Capsule");
    capsule.transform().SetPosition({0, 0, 10});
    auto& shape = capsule.AddComponent<CapsuleCollider>();
    shape.SetRadius(0.5f);
    shape.SetHeight(4.0f);
    shape.SetDirection(2);  // along z: its end faces the ray
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);

    capsule.transform().SetLocalScale({1, 1, 2});  // length doubles, radius stays
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-2f);
    EXPECT_FALSE(Physics::Raycast({0.6f, 0, 0}, {0, 0, 1}));

    GameObject& ball = Ball("Ball", {5, 0, 10}, 0.5f, true);
    ball.transform().SetLocalScale(glm::vec3(3.0f));
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

// A solid line test starting inside or on a collider reports that collider at once; a
// plain one does not see a collider it starts inside.
struct SolidStartCase {
    const char* name;
    glm::vec3 start;
    glm::vec3 end;
    const char* expected;     // nullptr: no hit
    glm::vec3 surfacePoint;   // where the hit is reported
    glm::vec3 outwardNormal;
};

class PhysicsSolidStartTests : public PhysicsFixture, public ::testing::WithParamInterface<SolidStartCase> {
protected:
    void SetUp() override {
        Ball("Ball", {0, 0, 0}, 1.0f, true);                   // a body's sphere
        StaticBox("Box", {10, 0, 0}, {2, 2, 2});                 // a static box
        GameObject& capsule = GameObject::Create("Capsule");   // a capsule along y, 3 long
        capsule.transform().SetPosition({20, 0, 0});
        auto& shape = capsule.AddComponent<CapsuleCollider>();
        shape.SetRadius(0.5f);
        shape.SetHeight(3.0f);
        GameObject& zone = StaticBox("Zone", {30, 0, 0}, {2, 2, 2});
        zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
        StaticBox("Hidden", {40, 0, 0}, {2, 2, 2}, 9);          // on a layer the test leaves out
    }
};

TEST_P(PhysicsSolidStartTests, AStartInsideOrTouchingIsAHitAtDistanceZero) {
    const SolidStartCase& c = GetParam();
    RaycastHit hit;
    const bool found = Physics::SolidLinecast(c.start, c.end, hit, ~LayerMask::Of(9));
    if (!c.expected) {
        EXPECT_FALSE(found) << hit.gameObject->name();
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject->name(), c.expected);
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
    EXPECT_NEAR(glm::distance(hit.point, c.surfacePoint), 0.0f, 2e-3f) << hit.point.x << " " << hit.point.y;
    EXPECT_NEAR(glm::dot(hit.normal, c.outwardNormal), 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PhysicsSolidStartTests,
    ::testing::Values(
        // Inside, flying on deeper or out again: the sphere is hit at its nearest surface.
        SolidStartCase{"InsideSphereGoingDeeper", {0, 0.5f, 0}, {0, -1, 0}, "Ball", {0, 1, 0}, {0, 1, 0}},
        SolidStartCase{"InsideSphereGoingOut", {0.5f, 0, 0}, {3, 0, 0}, "Ball", {1, 0, 0}, {1, 0, 0}},
        SolidStartCase{"InsideBox", {10, 0, 0.8f}, {10, 0, 5}, "Box", {10, 0, 1}, {0, 0, 1}},
        SolidStartCase{"InsideCapsuleEnd", {20, 1.2f, 0}, {20, 0, 0}, "Capsule", {20, 1.5f, 0}, {0, 1, 0}},
        // Touching from outside, even while moving away.
        SolidStartCase{"TouchingSphere", {0, 0, -1.0005f}, {0, 0, -3}, "Ball", {0, 0, -1}, {0, 0, -1}},
        SolidStartCase{"TouchingBox", {8.9995f, 0, 0}, {5, 0, 0}, "Box", {9, 0, 0}, {-1, 0, 0}},
        // A zero-length line still finds what it starts in.
        SolidStartCase{"ZeroLengthInsideBox", {10, 0.9f, 0}, {10, 0.9f, 0}, "Box", {10, 1, 0}, {0, 1, 0}},
        // Clear of everything, close to a surface but not on it.
        SolidStartCase{"NearButOutside", {0, 0, -1.05f}, {0, 0, -3}, nullptr, {}, {}},
        // Triggers and left-out layers are not solid for it either.
        SolidStartCase{"InsideTrigger", {30, 0, 0}, {30, 0, 0.5f}, nullptr, {}, {}},
        SolidStartCase{"InsideMaskedOut", {40, 0, 0}, {40, 0, 0.5f}, nullptr, {}, {}}),
    [](const ::testing::TestParamInfo<SolidStartCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTests, SolidLinecastFromOutsideIsALinecastAndAPlainOneMissesFromInside) {
    Ball("Ball", {0, 0, 5}, 1.0f, true);
    StaticBox("Wall", {0, 0, 10}, {4, 4, 0.2f});
    RaycastHit solid, plain;
    ASSERT_TRUE(Physics::SolidLinecast({0, 0, 0}, {0, 0, 20}, solid));
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, plain));
    EXPECT_EQ(solid.gameObject, plain.gameObject);
    EXPECT_FLOAT_EQ(solid.distance, plain.distance);
    EXPECT_EQ(solid.point, plain.point);
    // From inside the ball the plain test sees only the wall behind it.
    ASSERT_TRUE(Physics::Linecast({0, 0, 5.5f}, {0, 0, 20}, plain));
    EXPECT_EQ(plain.gameObject->name(), "Wall");
    ASSERT_TRUE(Physics::SolidLinecast({0, 0, 5.5f}, {0, 0, 20}, solid));
    EXPECT_EQ(solid.gameObject->name(), "Ball");
    EXPECT_FALSE(Physics::SolidLinecast({0, 0, 0}, {0, 0, 3.9f}, solid));
}

TEST_F(PhysicsTests, SolidLinecastWithARadiusIsABallOfThatSize) {
    // A ball 0.3 to the side of the line: the line passes it, a 0.14 ball does not.
    GameObject& side = Ball("Side", {0.3f, 0, 5}, 0.2f, true);
    RaycastHit hit;
    EXPECT_FALSE(Physics::SolidLinecast({0, 0, 0}, {0, 0, 10}, hit));
    ASSERT_TRUE(Physics::SolidLinecast({0, 0, 0}, {0, 0, 10}, hit, Physics::DefaultRaycastLayers,
                                       QueryTriggerInteraction::UseGlobal, 0.14f));
    EXPECT_EQ(hit.gameObject, &side);
    EXPECT_GT(hit.distance, 4.6f);
    EXPECT_LT(hit.distance, 5.0f);
    EXPECT_NEAR(glm::distance(hit.point, glm::vec3(0.3f, 0, 5)), 0.2f, 2e-3f);  // on its surface
    // Starting within the radius of it counts as touching, even when flying away.
    ASSERT_TRUE(Physics::SolidLinecast({0, 0, 5}, {0, 0, -5}, hit, Physics::DefaultRaycastLayers,
                                       QueryTriggerInteraction::UseGlobal, 0.14f));
    EXPECT_EQ(hit.gameObject, &side);
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
    EXPECT_FALSE(Physics::SolidLinecast({0, 0, 5}, {0, 0, -5}, hit, Physics::DefaultRaycastLayers,
                                        QueryTriggerInteraction::UseGlobal, 0.05f));
}

TEST_F(PhysicsTests, SolidLinecastPicksTheDeepestOfOverlappingColliders) {
    Ball("Shallow", {0, 0, 0}, 1.0f, true);
    Ball("Deep", {0.8f, 0, 0}, 1.0f, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SolidLinecast({0.7f, 0, 0}, {0.7f, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Deep");
}

TEST_F(PhysicsTests, ZeroLengthOrDirectionFindsNothing) {
    StaticBox("Wall", {0, 0, 0}, {2, 2, 2});
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Linecast({0, 0, -5}, {0, 0, -5}));
}

TEST_F(PhysicsTests, GravityIsAWorldSetting) {
    EXPECT_FLOAT_EQ(Physics::gravity().y, -9.81f);
    GameObject& ball = Ball("Ball", {0, 10, 0});
    Physics::SetGravity({0, 9.81f, 0});
    Step(10);
    EXPECT_GT(Y(ball), 10.0f);
}

}  // namespace
