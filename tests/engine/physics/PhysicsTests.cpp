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
