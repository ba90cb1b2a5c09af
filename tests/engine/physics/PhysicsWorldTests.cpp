// PhysicsWorld: contact-begin and trigger callbacks, layers and the collision matrix,
// run-time switches, callbacks that throw.
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTesting::ContactRecorder;
using PhysicsTesting::PhysicsFixture;

namespace {

class PhysicsWorldTests : public PhysicsFixture {};

TEST_F(PhysicsWorldTests, ContactBeginFiresOncePerNewContactOnBothSides) {
    GameObject& floor = Floor();
    GameObject& ball = Ball("Ball", {0, 3, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    auto& floorLog = floor.AddComponent<ContactRecorder>();

    Step(150);  // lands, then rests for well over a second
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    ASSERT_EQ(floorLog.collisions.size(), 1u);

    const Collision& hit = ballLog.collisions[0];
    EXPECT_EQ(hit.collider, floor.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject, &floor);
    ASSERT_GE(hit.contactCount(), 1);
    // Found within the last step's travel (about 14 cm at this speed) of the surface.
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.15f);
    EXPECT_NEAR(hit.GetContact(0).point.x, 0.0f, 0.01f);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the floor toward the ball
    EXPECT_LT(hit.GetContact(0).separation, 0.03f);
    // The floor rises toward the falling ball at about the speed of the fall.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.6f);

    const Collision& seen = floorLog.collisions[0];
    EXPECT_EQ(seen.collider, ball.GetComponent<SphereCollider>());
    EXPECT_EQ(seen.rigidbody, &BodyOf(ball));
    EXPECT_EQ(seen.gameObject, &ball);
    EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);

    // Lifted and dropped again: a new contact, a new callback.
    ball.transform().SetPosition({0, 3, 0});
    Step(100);
    EXPECT_EQ(ballLog.collisions.size(), 2u);
    EXPECT_EQ(floorLog.collisions.size(), 2u);
}

// Bullet keeps contact manifolds in a pool sized for this game's levels; a world with more
// touching pairs than that still reports and resolves every one.
TEST_F(PhysicsWorldTests, MoreContactsThanThePoolHoldsAreAllReportedAndResolved) {
    Floor();
    std::vector<ContactRecorder*> logs;
    std::vector<GameObject*> balls;
    for (int x = 0; x < 36; ++x)
        for (int z = 0; z < 36; ++z) {  // 1,296 balls, each touching the floor
            GameObject& ball = Ball("Ball", {-17.5f + x, 0.5f, -17.5f + z}, 0.25f);
            logs.push_back(&ball.AddComponent<ContactRecorder>());
            balls.push_back(&ball);
        }
    Step(60);
    for (size_t i = 0; i < balls.size(); ++i) {
        ASSERT_EQ(logs[i]->collisions.size(), 1u) << "ball " << i;
        ASSERT_NEAR(Y(*balls[i]), 0.25f, 0.02f) << "ball " << i;  // resting on the floor, not through it
    }
}

TEST_F(PhysicsWorldTests, OnlyContactsWithASimulatedBodyAreReported) {
    Floor();
    GameObject& kinematic = Ball("Kinematic", {0, 0.4f, 0}, 0.5f, true);  // sunk into the floor
    auto& kinematicLog = kinematic.AddComponent<ContactRecorder>();
    Step(10);
    EXPECT_TRUE(kinematicLog.collisions.empty());

    GameObject& ball = Ball("Ball", {0, 3, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    Step(60);
    ASSERT_EQ(kinematicLog.collisions.size(), 1u);
    EXPECT_EQ(kinematicLog.collisions[0].gameObject, &ball);
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    EXPECT_EQ(ballLog.collisions[0].gameObject, &kinematic);
    EXPECT_EQ(ballLog.collisions[0].rigidbody, &BodyOf(kinematic));
}

TEST_F(PhysicsWorldTests, TriggerReportsTheEnteringObjectAndItsExit) {
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {3, 1, 3});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    GameObject& ball = Ball("Ball", {0, 3, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();

    Step(40);  // 3.1 m of fall: inside the zone by now, not out yet
    ASSERT_EQ(zoneLog.triggerEnters, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog.triggerEnters, std::vector<std::string>{"Zone"});
    EXPECT_TRUE(zoneLog.triggerExits.empty());
    EXPECT_TRUE(zoneLog.collisions.empty());
    EXPECT_TRUE(ballLog.collisions.empty());

    Step(30);  // fell through: triggers never push
    EXPECT_LT(Y(ball), -2.0f);
    EXPECT_EQ(zoneLog.triggerExits, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog.triggerExits, std::vector<std::string>{"Zone"});
    EXPECT_EQ(zoneLog.triggerEnters.size(), 1u);
}

TEST_F(PhysicsWorldTests, KinematicBodyMovedThroughATriggerReportsEnterAndExit) {
    GameObject& zone = StaticBox("Zone", {0, 0, 5}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    GameObject& runner = Ball("Runner", {0, 0, 0}, 0.5f, true);
    for (int i = 1; i <= 40; ++i) {
        runner.transform().SetPosition({0, 0, 0.25f * i});
        Step();
        if (i == 20) {  // at z = 5, inside the zone
            EXPECT_EQ(zoneLog.triggerEnters, std::vector<std::string>{"Runner"});
            EXPECT_TRUE(zoneLog.triggerExits.empty());
        }
    }
    EXPECT_EQ(zoneLog.triggerExits, std::vector<std::string>{"Runner"});
}

TEST_F(PhysicsWorldTests, ATriggerOnABodyReportsStaticCollidersItSweepsOver) {
    GameObject& wall = StaticBox("Wall", {0, 0, 5}, {2, 2, 0.5f});
    auto& wallLog = wall.AddComponent<ContactRecorder>();
    GameObject& sensor = Ball("Sensor", {0, 0, 0}, 0.5f, true);
    sensor.GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto& sensorLog = sensor.AddComponent<ContactRecorder>();
    for (int i = 1; i <= 20; ++i) {
        sensor.transform().SetPosition({0, 0, 0.25f * i});
        Step();
    }
    EXPECT_EQ(sensorLog.triggerEnters, std::vector<std::string>{"Wall"});
    EXPECT_EQ(wallLog.triggerEnters, std::vector<std::string>{"Sensor"});
}

TEST_F(PhysicsWorldTests, StaticTriggerIgnoresStaticColliders) {
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {3, 3, 3});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    StaticBox("Crate", {0, 0, 0}, {1, 1, 1});
    Step(5);
    EXPECT_TRUE(zoneLog.triggerEnters.empty());
}

TEST_F(PhysicsWorldTests, IgnoredLayerPairsNeitherCollideNorReport) {
    constexpr int kBalls = 8;
    constexpr int kFloors = 9;
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kBalls, kFloors));
    Physics::IgnoreLayerCollision(kBalls, kFloors);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kFloors, kBalls));
    EXPECT_EQ(world.LayerCollisionMask(kFloors) & (1u << kBalls), 0u);

    GameObject& floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, kFloors);
    auto& floorLog = floor.AddComponent<ContactRecorder>();
    GameObject& passer = Ball("Passer", {0, 2, 0}, 0.5f, false, kBalls);
    GameObject& stopper = Ball("Stopper", {3, 2, 0}, 0.5f, false, 0);
    Step(60);
    EXPECT_LT(Y(passer), -1.0f);
    EXPECT_NEAR(Y(stopper), 0.5f, 0.03f);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    EXPECT_EQ(floorLog.collisions[0].gameObject, &stopper);
    EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), OutOfRangeError);
}

TEST_F(PhysicsWorldTests, RestoringALayerPairTakesEffectForObjectsAlreadyOverlapping) {
    Physics::IgnoreLayerCollision(8, 9);
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {3, 3, 3}, 9);
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    GameObject& inside = Ball("Inside", {0, 0, 0}, 0.5f, true, 8);
    Step(5);
    EXPECT_TRUE(zoneLog.triggerEnters.empty());
    Physics::IgnoreLayerCollision(8, 9, false);
    Step();
    EXPECT_EQ(zoneLog.triggerEnters, std::vector<std::string>{"Inside"});
    (void)inside;
}

TEST_F(PhysicsWorldTests, SwitchingTheLayerTakesEffectAtTheNextStep) {
    Physics::IgnoreLayerCollision(8, 0);
    Floor();
    GameObject& ball = Ball("Ball", {0, 2, 0});
    Step(60);
    ASSERT_NEAR(Y(ball), 0.5f, 0.03f);
    ball.SetLayer(8);
    Step(30);
    EXPECT_LT(Y(ball), -0.5f);
}

TEST_F(PhysicsWorldTests, SwitchingIsTriggerTakesEffectAtTheNextStep) {
    GameObject& floor = Floor();
    auto& floorLog = floor.AddComponent<ContactRecorder>();
    GameObject& ball = Ball("Ball", {0, 2, 0});
    Step(60);
    ASSERT_NEAR(Y(ball), 0.5f, 0.03f);
    floor.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Step();
    EXPECT_EQ(floorLog.triggerEnters, std::vector<std::string>{"Ball"});
    Step(30);
    EXPECT_LT(Y(ball), -0.5f);
    // And back: a solid floor again catches a ball dropped onto it.
    floor.GetComponent<BoxCollider>()->SetIsTrigger(false);
    ball.transform().SetPosition({0, 2, 0});
    Step(60);
    EXPECT_NEAR(Y(ball), 0.5f, 0.03f);
}

TEST_F(PhysicsWorldTests, ContactsOfOneStepAreAllReportedEvenAfterADestroy) {
    // Like a barrel that explodes on its first touch: destroying itself in the callback
    // still leaves the other contacts of the same step to be reported.
    class Exploder : public Component {
    public:
        std::vector<std::string>* touched = nullptr;
        void OnCollisionEnter(const Collision& c) override {
            touched->push_back(c.gameObject->name());
            GameObject::Destroy(&gameObject());
        }
    };
    std::vector<std::string> touched;
    Ball("Left", {-0.6f, 0, 0}, 0.5f, true);
    Ball("Right", {0.6f, 0, 0}, 0.5f, true);
    GameObject& barrel = Ball("Barrel", {0, 3, 0}, 0.5f);
    barrel.AddComponent<Exploder>().touched = &touched;
    Ref<GameObject> alive(&barrel);
    for (int i = 0; i < 60 && alive; ++i) Step();
    EXPECT_FALSE(alive);
    // Both parts were touched in the step that ended the barrel.
    std::sort(touched.begin(), touched.end());
    EXPECT_EQ(touched, (std::vector<std::string>{"Left", "Right"}));
}

TEST_F(PhysicsWorldTests, AThrowingCallbackIsLoggedAndOthersStillRun) {
    class Thrower : public Component {
    public:
        void OnCollisionEnter(const Collision&) override { throw std::runtime_error("kaboom"); }
    };
    std::ostringstream out;
    auto logger = std::make_shared<spdlog::logger>("physics-test", std::make_shared<spdlog::sinks::ostream_sink_mt>(out));
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(logger);

    Floor();
    GameObject& ball = Ball("Ball", {0, 2, 0});
    ball.AddComponent<Thrower>();
    auto& log = ball.AddComponent<ContactRecorder>();
    Step(60);
    spdlog::set_default_logger(previous);

    EXPECT_EQ(log.collisions.size(), 1u);
    EXPECT_NE(out.str().find("OnCollisionEnter"), std::string::npos);
    EXPECT_NE(out.str().find("kaboom"), std::string::npos);
}

TEST_F(PhysicsWorldTests, DestroyedBodiesLeaveTheWorldWithoutCallbacks) {
    GameObject& floor = Floor();
    auto& floorLog = floor.AddComponent<ContactRecorder>();
    GameObject& ball = Ball("Ball", {0, 0.45f, 0});
    Step(5);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    EXPECT_EQ(world.touchingPairs(), 1u);
    GameObject::Destroy(&ball);
    Step(3);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.colliderCount(), 1u);
    EXPECT_EQ(world.touchingPairs(), 0u);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.8f));
}

// A long session meets ever new pairs of colliders that all stay in the world (pooled
// bodies, the player against each level's pieces): the tracker must hold only the pairs
// touching now, and a pair it let go of must begin again like a new one.
TEST_F(PhysicsWorldTests, PairsThatPartAreLetGoAndBeginAgainWhenTheyTouch) {
    constexpr int kPads = 40;
    std::vector<ContactRecorder*> pads;
    for (int i = 0; i < kPads; ++i)
        pads.push_back(&StaticBox("Pad", {4.0f * static_cast<float>(i), -0.5f, 0}, {2, 1, 2})
                            .AddComponent<ContactRecorder>());
    GameObject& ball = Ball("Ball", {0, 0.6f, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    const auto landOn = [&](int pad) {
        ball.transform().SetPosition({4.0f * static_cast<float>(pad), 0.6f, 0});
        BodyOf(ball).SetVelocity({0, 0, 0});
        Step(20);
    };
    for (int i = 0; i < kPads; ++i) {
        landOn(i);
        ASSERT_EQ(pads[static_cast<size_t>(i)]->collisions.size(), 1u) << "pad " << i;
        // Only the pad under the ball is held, however many the ball has left.
        ASSERT_EQ(world.touchingPairs(), 1u) << "pad " << i;
        ASSERT_EQ(world.keptPairs(), 1u) << "pad " << i;
    }
    EXPECT_EQ(ballLog.collisions.size(), static_cast<size_t>(kPads));

    // Back on the first pad: a new contact with both sides told, as the first time.
    landOn(0);
    EXPECT_EQ(pads[0]->collisions.size(), 2u);
    ASSERT_EQ(ballLog.collisions.size(), static_cast<size_t>(kPads) + 1);
    EXPECT_EQ(ballLog.collisions.back().collider, pads[0]->gameObject().GetComponent<BoxCollider>());
    EXPECT_EQ(world.keptPairs(), 1u);

    // Resting there is one contact, not one a step.
    Step(100);
    EXPECT_EQ(pads[0]->collisions.size(), 2u);
    EXPECT_EQ(world.keptPairs(), 1u);
}

// A trigger pair is let go of once its exit is told, and a second visit is told again.
TEST_F(PhysicsWorldTests, ATriggerLetGoOfAfterTheExitTellsTheNextVisit) {
    GameObject& zone = StaticBox("Zone", {0, 0, 5}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    GameObject& runner = Ball("Runner", {0, 0, 0}, 0.5f, true);
    for (int visit = 1; visit <= 3; ++visit) {
        for (int i = 1; i <= 40; ++i) {
            runner.transform().SetPosition({0, 0, 0.25f * static_cast<float>(visit % 2 ? i : 40 - i)});
            Step();
        }
        ASSERT_EQ(zoneLog.triggerEnters.size(), static_cast<size_t>(visit));
        ASSERT_EQ(zoneLog.triggerExits.size(), static_cast<size_t>(visit));
        EXPECT_EQ(world.keptPairs(), 0u);
    }
}

TEST_F(PhysicsWorldTests, StepsFollowTheFixedClock) {
    GameObject& ball = Ball("Ball", {0, 0, 0});
    BodyOf(ball).SetUseGravity(false);
    BodyOf(ball).SetVelocity({1, 0, 0});
    runtime.Frame(0.1f);  // five fixed steps in one frame
    EXPECT_NEAR(ball.transform().position().x, 0.1f, 1e-5f);
    runtime.Frame(0.01f);  // half a step: nothing moves yet
    EXPECT_NEAR(ball.transform().position().x, 0.1f, 1e-5f);
    runtime.Frame(0.01f);
    EXPECT_NEAR(ball.transform().position().x, 0.12f, 1e-5f);
}

}  // namespace

// A query between steps sees the scene as it is now, whatever changed since the last
// step: only the changed transforms are brought up to date, but every kind of change is.
TEST(PhysicsQueryTests, AQueryBetweenStepsSeesEveryChangeSinceTheStep) {
    struct Change {
        const char* name;
        bool hitBefore;  // the ray down at x = 5 hits the mover before the change
        std::function<void(Engine::GameObject& mover, Engine::GameObject& holder)> apply;
    };
    const std::vector<Change> changes{
        {"the body moves onto the ray", false,
         [](Engine::GameObject& mover, Engine::GameObject&) { mover.transform().SetPosition({5, 1, 0}); }},
        {"the parent carries the body onto the ray", false,
         [](Engine::GameObject&, Engine::GameObject& holder) { holder.transform().SetPosition({5, 0, 0}); }},
        {"the body leaves the ray", true,
         [](Engine::GameObject& mover, Engine::GameObject&) { mover.transform().SetPosition({-5, 1, 0}); }},
        {"the body changes to a layer the ray ignores", true,
         [](Engine::GameObject& mover, Engine::GameObject&) { mover.SetLayer(3); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Engine::Runtime fresh;
        Engine::PhysicsWorld& freshWorld = fresh.AddSubsystem<Engine::PhysicsWorld>();
        Engine::GameObject& holder = Engine::GameObject::Create("Holder");
        Engine::GameObject& mover = Engine::GameObject::Create("Mover", &holder.transform());
        mover.transform().SetLocalPosition({change.hitBefore ? 5.0f : 0.0f, 1, 0});
        mover.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
        mover.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
        fresh.Frame(Engine::Time::fixedDeltaTime());

        Engine::RaycastHit hit;
        const auto rayDown = [&] {
            return freshWorld.Raycast({5, 10, 0}, {0, -1, 0}, 20.0f, 1 << 0, Engine::QueryTriggerInteraction::UseGlobal,
                                      &hit);
        };
        EXPECT_EQ(rayDown(), change.hitBefore);
        change.apply(mover, holder);
        EXPECT_EQ(rayDown(), !change.hitBefore);  // no step in between
        if (!change.hitBefore) {
            EXPECT_EQ(hit.gameObject, &mover);
        }
    }
}

// Contacts found during one step are delivered after it, in the order of the pairs'
// instance ids, not in the order the physics engine met them.
TEST_F(PhysicsWorldTests, ContactsOfOneStepArriveOrderedByThePairs) {
    Floor();
    std::vector<std::string> order;
    struct Noter : Engine::Component {
        std::vector<std::string>* order = nullptr;
        void OnCollisionEnter(const Engine::Collision& c) override {
            if (c.gameObject->name() == "Floor") order->push_back(name());
        }
    };
    // Made in the reverse of their x order, so creation order and place on the floor differ.
    for (int i = 5; i >= 0; --i) {
        Engine::GameObject& ball = Engine::GameObject::Create("Ball" + std::to_string(i));
        ball.transform().SetPosition({static_cast<float>(i * 3 - 8), 0.49f, 0});
        ball.AddComponent<Engine::Rigidbody>();
        ball.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
        ball.AddComponent<Noter>().order = &order;
    }
    Step();
    // Every ball touched the floor in that one step; the one made first is heard first.
    EXPECT_EQ(order, (std::vector<std::string>{"Ball5", "Ball4", "Ball3", "Ball2", "Ball1", "Ball0"}));
}
