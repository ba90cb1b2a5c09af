// PhysicsWorld while its contact handlers run: stepping is refused, changes to the
// simulation wait until the last handler has returned and are then applied in the order
// they were asked for.
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTesting::ContactRecorder;
using PhysicsTesting::PhysicsFixture;

namespace {

/// Runs `onTouch` the first time its object touches something solid.
class OnFirstTouch : public Component {
public:
    std::function<void(const Collision&)> onTouch;
    void OnCollisionEnter(const Collision& collision) override {
        if (!onTouch) return;
        auto call = std::move(onTouch);
        onTouch = nullptr;
        call(collision);
    }
};

class PhysicsWorldLockTests : public PhysicsFixture {
protected:
    /// A ball resting just above the floor, so it touches it in the first step.
    GameObject& Dropper() {
        Floor();
        return Ball("Dropper", {0, 0.49f, 0});
    }
    /// A ball far from everything, without gravity, so only what the test does moves it.
    GameObject& Floater(const std::string& name, const glm::vec3& at) {
        GameObject& go = Ball(name, at);
        BodyOf(go).SetUseGravity(false);
        return go;
    }
    OnFirstTouch& WhenTouching(GameObject& go, std::function<void(const Collision&)> call) {
        auto& touch = go.AddComponent<OnFirstTouch>();
        touch.onTouch = std::move(call);
        return touch;
    }
};

TEST_F(PhysicsWorldLockTests, SteppingFromAHandlerIsRefusedAndTheWorldStepsOnAfterwards) {
    GameObject& dropper = Dropper();
    GameObject& floater = Floater("Floater", {10, 5, 0});
    BodyOf(floater).SetVelocity({1, 0, 0});
    bool lockedInside = false;
    std::string refusal;
    glm::vec3 floaterBefore{0.0f}, floaterAfter{0.0f};
    WhenTouching(dropper, [&](const Collision&) {
        lockedInside = world.locked();
        floaterBefore = floater.transform().position();
        try {
            world.Step(Time::fixedDeltaTime());
        } catch (const InvalidOperationError& e) {
            refusal = e.what();
        }
        floaterAfter = floater.transform().position();
    });
    Step();
    EXPECT_TRUE(lockedInside);
    EXPECT_NE(refusal.find("contact handler"), std::string::npos) << refusal;
    // The refused step moved nothing.
    EXPECT_EQ(floaterAfter, floaterBefore);
    EXPECT_FALSE(world.locked());
    // Stepping again from outside works as before: one step, 2 cm at 1 m/s.
    const float x = floater.transform().position().x;
    Step();
    EXPECT_NEAR(floater.transform().position().x - x, 0.02f, 1e-4f);
}

TEST_F(PhysicsWorldLockTests, AFrameRunFromAHandlerDoesNotStepTheLockedWorld) {
    // The same rule through the Runtime: its fixed step reaches the world, which refuses;
    // the Runtime logs the error, and the world is left whole.
    std::ostringstream out;
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("lock-test", std::make_shared<spdlog::sinks::ostream_sink_mt>(out)));
    GameObject& dropper = Dropper();
    GameObject& floater = Floater("Floater", {10, 5, 0});
    BodyOf(floater).SetVelocity({1, 0, 0});
    WhenTouching(dropper, [&](const Collision&) { runtime.Frame(Time::fixedDeltaTime()); });
    const float x = floater.transform().position().x;
    Step();
    spdlog::set_default_logger(previous);
    EXPECT_NE(out.str().find("PhysicsWorld::Step was called from a contact handler"), std::string::npos) << out.str();
    EXPECT_NEAR(floater.transform().position().x - x, 0.02f, 1e-4f);  // stepped once, not twice
}

TEST_F(PhysicsWorldLockTests, ChangesFromAHandlerWaitForTheDispatchAndKeepTheirOrder) {
    GameObject& dropper = Dropper();
    GameObject& floater = Floater("Floater", {10, 5, 0});
    Rigidbody& body = BodyOf(floater);
    glm::vec3 seenInside{-1.0f};
    WhenTouching(dropper, [&](const Collision&) {
        // Only this order leaves (0, 0, 2): a reordering leaves some x or loses the z.
        body.AddForce({5, 0, 0}, ForceMode::VelocityChange);
        body.SetVelocity({0, 0, 0});
        body.AddForce({0, 0, 2}, ForceMode::VelocityChange);
        seenInside = body.velocity();  // the world as the step left it
    });
    Step();
    EXPECT_EQ(seenInside, glm::vec3(0.0f));
    const glm::vec3 v = body.velocity();  // applied before Step returned
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 2.0f, 1e-6f);
}

TEST_F(PhysicsWorldLockTests, EveryHandlerOfAStepSeesTheWorldAsTheStepLeftIt) {
    // Two handlers of the same step: the second must not see what the first changed.
    Floor();
    GameObject& first = Ball("First", {-3, 0.49f, 0});
    GameObject& second = Ball("Second", {3, 0.49f, 0});
    GameObject& floater = Floater("Floater", {10, 5, 0});
    std::vector<glm::vec3> seen;
    WhenTouching(first, [&](const Collision&) {
        seen.push_back(BodyOf(floater).velocity());
        BodyOf(floater).SetVelocity({0, 3, 0});
    });
    WhenTouching(second, [&](const Collision&) {
        seen.push_back(BodyOf(floater).velocity());
        BodyOf(floater).SetVelocity({4, 0, 0});
    });
    Step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], glm::vec3(0.0f));
    EXPECT_EQ(seen[1], glm::vec3(0.0f));
    // Both applied, in the order of the handlers (First was made first, so heard first).
    EXPECT_EQ(BodyOf(floater).velocity(), glm::vec3(4, 0, 0));
}

TEST_F(PhysicsWorldLockTests, BodiesJoinAndLeaveAfterTheDispatchInTheOrderAsked) {
    GameObject& dropper = Dropper();
    GameObject& leaver = Floater("Leaver", {10, 5, 0});
    GameObject& flicker = Floater("Flicker", {-10, 5, 0});
    Ref<GameObject> joiner;
    size_t bodiesInside = 0;
    WhenTouching(dropper, [&](const Collision&) {
        leaver.SetActive(false);
        // Off and on again in one handler: it must end up in the world.
        flicker.SetActive(false);
        flicker.SetActive(true);
        // A body made in a handler takes what is asked of it at once, after joining.
        GameObject& made = Engine::GameObject::Create("Joiner");
        made.transform().SetPosition({0, 10, 10});
        made.AddComponent<SphereCollider>().SetRadius(0.5f);
        Rigidbody& body = made.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity({0, 0, 1});
        joiner.Reset(&made);
        bodiesInside = world.bodyCount();
    });
    const size_t before = world.bodyCount();  // floor has none: dropper, leaver, flicker
    ASSERT_EQ(before, 3u);
    Step();
    EXPECT_EQ(bodiesInside, before);  // nothing joined or left while the handler ran
    EXPECT_EQ(world.bodyCount(), 3u);  // the leaver went, the joiner came, the flicker stayed
    EXPECT_TRUE(BodyOf(flicker).inWorld());
    EXPECT_FALSE(BodyOf(leaver).inWorld());
    ASSERT_TRUE(joiner);
    Rigidbody& joined = BodyOf(*joiner);
    EXPECT_TRUE(joined.inWorld());
    EXPECT_EQ(joined.velocity(), glm::vec3(0, 0, 1));
    EXPECT_FALSE(joined.useGravity());
    // And it moves with it from the next step on.
    Step();
    EXPECT_NEAR(joiner->transform().position().z, 10.02f, 1e-4f);
    // A ray finds the flicker where it floats, and not the leaver (stopping above the floor).
    EXPECT_TRUE(Physics::Raycast({-10, 10, 0}, {0, -1, 0}, 6.0f));
    EXPECT_FALSE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, 6.0f));
}

TEST_F(PhysicsWorldLockTests, AComponentDeletedInAHandlerTakesItsQueuedChangesWithIt) {
    GameObject& dropper = Dropper();
    GameObject& doomed = Floater("Doomed", {10, 5, 0});
    GameObject& witness = Floater("Witness", {-10, 5, 0});
    WhenTouching(dropper, [&](const Collision&) {
        BodyOf(doomed).SetVelocity({1, 0, 0});
        BodyOf(witness).SetVelocity({0, 1, 0});
        GameObject::DestroyImmediate(&doomed);
        EXPECT_EQ(world.bodyCount(), 2u);  // it left at once: nothing remains to leave later
    });
    Step();
    EXPECT_EQ(world.bodyCount(), 2u);
    EXPECT_EQ(BodyOf(witness).velocity(), glm::vec3(0, 1, 0));  // the other queued change still ran
    Step();
    EXPECT_NEAR(witness.transform().position().y, 5.02f, 1e-4f);
}

TEST_F(PhysicsWorldLockTests, ASideSwitchedOffByAnEarlierHandlerHearsNoMore) {
    // Its leaving waits, but nothing more is told about it in the step in which it went.
    // Made in this order, the floor's pairs are heard first, the balls' pair last.
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "switched off" : "left alone");
        Engine::Runtime fresh;
        Engine::PhysicsWorld& freshWorld = fresh.AddSubsystem<Engine::PhysicsWorld>();
        StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
        GameObject& quitter = Ball("Quitter", {0, 0.49f, 0});
        GameObject& toucher = Ball("Toucher", {0.99f, 0.49f, 0});
        auto& log = toucher.AddComponent<ContactRecorder>();
        WhenTouching(quitter, [&](const Collision&) {
            if (switchOff) quitter.GetComponent<SphereCollider>()->SetEnabled(false);
        });
        fresh.Frame(Time::fixedDeltaTime());
        std::vector<std::string> heard;
        for (const Collision& c : log.collisions) heard.push_back(c.gameObject->name());
        const std::vector<std::string> expected =
            switchOff ? std::vector<std::string>{"Floor"} : std::vector<std::string>{"Floor", "Quitter"};
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(quitter.GetComponent<SphereCollider>()->inWorld(), !switchOff);
        EXPECT_EQ(freshWorld.colliderCount(), switchOff ? 2u : 3u);
    }
}

}  // namespace
