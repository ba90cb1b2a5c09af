// The plunger's flight, sticking, pull and hiding, on the real physics world.
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "engine/core/MathUtil.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/SpringJoint.h"
#include "game/CombatTestSupport.h"

using namespace CombatTest;
using Vandrel::Plunger;

namespace {

// The tests shoot through the magazine of an ArmedWorld, wait with Until for a plunger to reach a
// state, and then check the plunger or what its target recorded. Plungers a and b are the first
// and second to be fired.
struct PlungerTests : ::testing::Test, ArmedWorld {
    // States are compared by address and each plunger holds its own set, so p and state must come
    // from the same plunger.
    bool In(const Plunger& p, const Plunger::PlungerState* state) const { return p.GetCurrentState() == state; }

    /// A spy target two units square.
    SpyTarget& Spy(const glm::vec3& position, bool isStatic = false) {
        // The large face catches shots whose line is not quite centred. The depth of 0.5 puts the
        // front face 0.25 before the given position.
        return world.Spy(position, isStatic, {2, 2, 0.5f});
    }
};

}  // namespace

TEST_F(PlungerTests, NeverFliesBeyondItsMaxDistanceAndThenPullsItsMagazine) {
    const glm::vec3 start = a.GetPosition();
    magazine.Shoot(start + glm::vec3(0, 0, 100));
    float farthest = 0.0f;
    // The condition doubles as a sampler: while the plunger is in flight, each check records its
    // greatest distance from the start. Movement after it leaves the flight state is not counted.
    ASSERT_TRUE(Until([&] {
        if (In(a, a.stateShoot.get())) farthest = std::max(farthest, glm::distance(start, a.GetPosition()));
        return In(a, a.stateOutOfZone.get());
    }));
    EXPECT_LE(farthest, world.settings.plungerMaxDistance + 1e-3f);
    EXPECT_GT(farthest, world.settings.plungerMaxDistance - 1.01f);  // it did fly all the way it could
    // Going out of zone orders the pull of the whole magazine, the unshot plunger too.
    EXPECT_FALSE(magazine.CanShoot());
    // The pull starts only after the pre-pull time. The extra 0.05 s keeps the check clear of the
    // frame on which it begins.
    world.Seconds(world.settings.plungerRopePrePullTime + 0.05f);
    EXPECT_TRUE(In(a, a.statePullToAnotherPlunger.get()));
    EXPECT_TRUE(In(b, b.statePullToAnotherPlunger.get()));
}

// A target that refuses neither catches the plunger nor ends its flight. The blocker's front face
// is at 6 - 0.25 = 5.75, so the plunger has to wait between about 4.74 and 5.75, still in its
// flight state.
TEST_F(PlungerTests, WaitsInFrontOfARefusingTargetAndFliesOnWhenItMoves) {
    SpyTarget& blocker = Spy({a.GetPositionX(), a.GetPositionY(), 6});
    blocker.isSuckable = false;
    const glm::vec3 start = a.GetPosition();
    magazine.Shoot(start + glm::vec3(0, 0, 15));
    world.Seconds(1.0f);  // far longer than the flight to the blocker
    EXPECT_TRUE(In(a, a.stateShoot.get()));
    EXPECT_LT(a.GetPositionZ(), 6.0f - 0.25f + 1e-3f);  // short of its front face
    EXPECT_GT(a.GetPositionZ(), 6.0f - 0.25f - 1.01f);  // but no more than one step short
    EXPECT_TRUE(blocker.sucked.empty());

    // Moves the blocker far to the side. Nothing stands behind it, so the resumed flight ends out
    // of zone rather than in a hit.
    blocker.transform().SetPosition({50, 0, 0});
    ASSERT_TRUE(Until([&] { return !In(a, a.stateShoot.get()); }));
    EXPECT_TRUE(In(a, a.stateOutOfZone.get()));
}

TEST_F(PlungerTests, SticksAtTheHitPointFacingIntoTheSurface) {
    Engine::GameObject& wall = world.Wall({a.GetPositionX(), 1, 8});
    magazine.Shoot({a.GetPositionX(), a.GetPositionY(), 8});
    ASSERT_TRUE(Until([&] { return In(a, a.stateSucked.get()); }));
    EXPECT_NEAR(a.GetPositionZ(), 8.0f - 0.25f, 1e-3f);
    // The wall is hit along +z, so facing into the surface means looking along +z, not along the
    // outward normal.
    EXPECT_LT(Engine::Math::Angle(a.GetRotation(), Engine::Math::LookRotation({0, 0, 1})), 0.5f);
    // A stuck plunger stays a dynamic body and is held by its joint. Becoming kinematic is a
    // separate step that belongs to the pull.
    EXPECT_FALSE(a.body->isKinematic());
    ASSERT_TRUE(a.stateSucked->joint);
    EXPECT_EQ(a.stateSucked->joint->connectedBody(), nullptr);  // a wall has no body: held by the world
    EXPECT_TRUE(a.IsSuckedToWall());
    EXPECT_FALSE(a.IsSuckedToEnemy());
    EXPECT_FALSE(a.IsSuckedToBarrel());
    EXPECT_EQ(a.GetPullable(), wall.GetComponent<Vandrel::WallPlungerInteractable>());
    // The second plunger is still in its socket: no pull yet.
    EXPECT_TRUE(magazine.CanShoot());
}

TEST_F(PlungerTests, ModelScaleIsOneInTheSocketTwoInFlightAndZeroAfterThePull) {
    SpyTarget& left = Spy({-3, 1, 8}, true);
    SpyTarget& right = Spy({3, 1, 8}, true);
    EXPECT_FLOAT_EQ(a.model->GetScaleX(), 1.0f);
    magazine.Shoot(left.GetPosition());
    // The scale changes inside the call to Shoot, before a frame has run.
    EXPECT_FLOAT_EQ(a.model->GetScaleX(), 2.0f);
    magazine.Shoot(right.GetPosition());
    ASSERT_TRUE(Until([&] { return right.sucked.size() == 1 && left.sucked.size() == 1; }));
    const auto& s = world.settings;
    // Both plungers are stuck by now, so the pull is ordered and the clock runs through the
    // pre-pull time and then the pull time. Stopping 0.05 s short of their sum samples the last
    // moment at full scale.
    world.Seconds(s.plungerRopePrePullTime + s.plungerRopePullTime - 0.05f);
    EXPECT_FLOAT_EQ(a.model->GetScaleX(), 2.0f);  // not shrinking before the pull time is over
    // The first 0.05 s uses up what was left of the pull, and half of the scale time then lands in
    // the middle of the shrink, where the value lies strictly between 2 and 0.
    world.Seconds(0.05f + s.plungerPullScaleTime * 0.5f);
    EXPECT_LT(a.model->GetScaleX(), 2.0f);
    EXPECT_GT(a.model->GetScaleX(), 0.0f);
}

TEST_F(PlungerTests, FinishIsToldOnlyForStuckPlungersAfterThePullTimeBeforeTheShrink) {
    SpyTarget& target = Spy({a.GetPositionX(), 1, 8});
    magazine.Shoot(target.GetPosition());
    ASSERT_TRUE(Until([&] { return target.sucked.size() == 1; }));
    // The second plunger flies into nothing: out of zone, and that pulls the magazine.
    magazine.Shoot(b.GetPosition() + glm::vec3(0, 0, -100));
    ASSERT_TRUE(Until([&] { return !target.finished.empty(); }));
    ASSERT_EQ(target.started.size(), 1u);
    // Measured from the start told to the same target, so the pre-pull time does not enter into
    // it. The tolerance is one frame.
    EXPECT_NEAR(target.finished[0] - target.started[0], world.settings.plungerRopePullTime, 1.0f / 60.0f + 1e-4f);
    // The spy stores the plunger's model scale at the moment it is told. Still 2 means the target
    // hears of the finish before the shrink begins.
    EXPECT_FLOAT_EQ(target.modelScaleAtFinish[0], 2.0f);
    // Runs on through the shrink and the hiding to show that the finish is not told a second time.
    world.Seconds(1.0f);
    EXPECT_EQ(target.finished.size(), 1u);
}

// Only a is shot. When it goes out of zone the whole magazine is pulled, so b goes from available
// straight to its pull, with no target to call and nothing to hold it.
TEST_F(PlungerTests, AnUnshotPlungerOfAPulledMagazineCallsNoTargetAndIsNotHeld) {
    magazine.Shoot(a.GetPosition() + glm::vec3(0, 0, 100));
    ASSERT_TRUE(Until([&] { return In(b, b.statePullToAnotherPlunger.get()); }));
    EXPECT_EQ(b.GetPreviousState(), b.stateAvailable.get());
    EXPECT_FALSE(b.body->isKinematic());
    // The pull takes b out of its socket: it changes to the collidable layer and loses its parent,
    // so the gun no longer carries it along while the spring draws it.
    EXPECT_EQ(b.gameObject().layer(), Plunger::PlungerCollidableLayer);
    EXPECT_EQ(b.transform().parent(), nullptr);
    // Asserted rather than expected, because the lines below dereference the spring.
    ASSERT_TRUE(b.pullSpring);
    EXPECT_EQ(b.pullSpring->connectedBody(), a.body.Get());
    EXPECT_FLOAT_EQ(b.pullSpring->spring(), world.settings.pullSpring);
    EXPECT_FLOAT_EQ(b.pullSpring->damper(), world.settings.pullDamper);
    EXPECT_FALSE(b.pullSpring->autoConfigureConnectedAnchor());
}

TEST_F(PlungerTests, ResettingAHiddenPlungerRestoresItsSocketState) {
    SpyTarget& target = Spy({a.GetPositionX(), 1, 8});
    // Taken while the plunger still sits in its socket, as this is the local position the reset
    // has to bring back.
    const glm::vec3 socketLocal = a.transform().localPosition();
    magazine.Shoot(target.GetPosition());
    ASSERT_TRUE(Until([&] { return target.sucked.size() == 1; }));
    // Hides the plunger directly, without the magazine or a pull, so what follows depends on the
    // plunger alone.
    a.OnHide();
    EXPECT_EQ(a.GetPosition(), glm::vec3(0, -5, -5));
    EXPECT_TRUE(a.body->isKinematic());
    EXPECT_NE(a.GetPullable(), nullptr);  // the target is forgotten only at reset

    // The reset gets the socket and the magazine from outside. It must undo everything that the
    // shot, the hit and the hiding changed: state, parent, local position, scale, layer, kinematic
    // flag and remembered target.
    a.OnReset(gun.GetPlungerPosition(0), magazine);
    EXPECT_TRUE(In(a, a.stateAvailable.get()));
    EXPECT_EQ(a.transform().parent(), &gun.transform());
    EXPECT_EQ(a.transform().localPosition(), socketLocal);
    EXPECT_FLOAT_EQ(a.model->GetScaleX(), 1.0f);
    EXPECT_EQ(a.gameObject().layer(), Plunger::PlungerLayer);
    EXPECT_TRUE(a.body->isKinematic());
    EXPECT_EQ(a.GetPullable(), nullptr);
}

TEST_F(PlungerTests, AHitOnSomethingThatIsNoTargetKeepsThePlungerInFlight) {
    // Captures the log in memory, since the report of a bad hit can be observed only there. The
    // buffer holds the last 64 messages.
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
    auto& stray = Engine::GameObject::Create("Stray");
    // On the wall layer the collider lies in the plunger's way, but the object has no component
    // that would make it a target.
    stray.SetLayer(kWallLayer);
    stray.transform().SetPosition({a.GetPositionX(), 1, 5});
    stray.AddComponent<Engine::BoxCollider>().SetSize({2, 2, 0.5f});
    magazine.Shoot(stray.transform().position());
    world.Seconds(0.5f);
    // The default logger is global, so it is put back before the checks and other tests do not log
    // into this sink.
    spdlog::set_default_logger(previous);
    EXPECT_TRUE(In(a, a.stateShoot.get()));
    EXPECT_LT(a.GetPositionZ(), 5.0f);
    bool reported = false;
    for (const std::string& line : sink->last_formatted()) {
        // Looks for part of a line, because formatted lines also carry the logger's prefix.
        if (line.find("Plunger must interact with everything") != std::string::npos) reported = true;
    }
    EXPECT_TRUE(reported);
}

// Which plunger of a magazine is held still when the pull starts, by what each one hit.
namespace {

// The order must match the names array in the operator below, which is indexed by the enumerator's
// value.
enum class Hit { Wall, Part, Barrel, Nothing };

// What each plunger hits, and whether it must be kinematic once its pull has started.
struct StillCase {
    Hit a;
    Hit b;
    bool aHeld;
    bool bHeld;
};

// GoogleTest prints a failing parameter through this operator, for example "part+barrel" for
// values 1 and 2. It has to stay in the namespace of StillCase to be found.
std::ostream& operator<<(std::ostream& os, const StillCase& c) {
    const char* names[] = {"wall", "part", "barrel", "nothing"};
    return os << names[static_cast<int>(c.a)] << "+" << names[static_cast<int>(c.b)];
}

class WhichPlungerStaysStill : public PlungerTests, public ::testing::WithParamInterface<StillCase> {
protected:
    // Puts a target of the kind on the plunger's side and returns the point to shoot at.
    glm::vec3 Place(Hit kind, float x) {
        const glm::vec3 at{x, 1, 8};
        switch (kind) {
            case Hit::Wall: world.Wall(at, {1.5f, 1.5f, 0.5f}); break;
            case Hit::Part: world.Part("LooseHead", at, nullptr, 0.4f).OnReset(); break;
            case Hit::Barrel: world.Barrel(at, 0.4f); break;
            // Creates nothing and aims backwards, away from the targets at z = 8, so the plunger
            // ends out of zone.
            case Hit::Nothing: return {x, 1, -100};
        }
        return at;
    }
};

}  // namespace

TEST_P(WhichPlungerStaysStill, ByTargetKind) {
    const StillCase c = GetParam();
    const glm::vec3 aimA = Place(c.a, -3);
    const glm::vec3 aimB = Place(c.b, 3);
    magazine.Shoot(aimA);
    // A plunger that hits nothing does not reach the stuck state, so waiting for it would fail.
    // The second plunger is then shot while the first is still in flight.
    if (c.a != Hit::Nothing) {
        ASSERT_TRUE(Until([&] { return In(a, a.stateSucked.get()); }));
    }
    if (c.b != Hit::Nothing) {
        magazine.Shoot(aimB);
        ASSERT_TRUE(Until([&] { return In(b, b.stateSucked.get()); }));
    }
    ASSERT_TRUE(Until([&] { return In(a, a.statePullToAnotherPlunger.get()); }));
    ASSERT_TRUE(Until([&] { return In(b, b.statePullToAnotherPlunger.get()); }));
    EXPECT_EQ(a.body->isKinematic(), c.aHeld);
    EXPECT_EQ(b.body->isKinematic(), c.bHeld);

    // A held plunger does not move during the pull; a free one springs toward its partner.
    const glm::vec3 a0 = a.GetPosition(), b0 = b.GetPosition();
    // Half of the pull time, so that the positions are compared while the pull is still going on.
    world.Seconds(world.settings.plungerRopePullTime * 0.5f);
    if (c.aHeld) {
        EXPECT_LT(glm::distance(a.GetPosition(), a0), 1e-3f);
    }
    if (c.bHeld) {
        EXPECT_LT(glm::distance(b.GetPosition(), b0), 1e-3f);
    }
    // With both plungers held, as in wall and wall, neither moves and the distance stays as it is.
    // One free plunger is enough to bring them closer.
    if (!c.aHeld || !c.bHeld) {
        EXPECT_LT(glm::distance(a.GetPosition(), b.GetPosition()), glm::distance(a0, b0));
    }
}

// A plunger on a wall is held in each row that has one, and a plunger on a barrel is free. One on
// a part depends on its partner: held beside a barrel, free beside a wall or another part.
INSTANTIATE_TEST_SUITE_P(Table, WhichPlungerStaysStill,
                         ::testing::Values(StillCase{Hit::Wall, Hit::Part, true, false},
                                           StillCase{Hit::Part, Hit::Barrel, true, false},
                                           StillCase{Hit::Part, Hit::Part, false, false},
                                           StillCase{Hit::Barrel, Hit::Wall, false, true},
                                           StillCase{Hit::Wall, Hit::Wall, true, true},
                                           StillCase{Hit::Nothing, Hit::Wall, false, true}));

// The plunger learns what it is stuck to only from its target's answers, and the barrel
// question of a pull is answered once by the magazine and handed to the target.
struct PairOfTargets {
    // Shown with a failure through SCOPED_TRACE, since all rows run inside one test.
    const char* name;
    bool leftTornOff, leftDragged, rightTornOff, rightDragged;
    bool answer;      // what both pulls hear: the magazine has a plunger on a dragged target
    bool leftHeld;    // the left plunger stays kinematic through its pull
};

TEST(PlungerTargetTests, WhatAPullDoesFollowsTheTargetsAnswersNotTheirClasses) {
    // In these rows the answer is true when either target is dragged, and the left plunger is held
    // when its own target is torn off and the answer is true. In the first row, torn off on the
    // left and dragged on the right give true and held. In the second, nothing is dragged, so the
    // left one stays free.
    const std::vector<PairOfTargets> rows{
        {"part and dragged load", true, false, false, true, true, true},
        {"two parts", true, false, true, false, false, false},
        {"dragged load and plain", false, true, false, false, true, false},
        {"part and plain", true, false, false, false, false, false},
    };
    for (const PairOfTargets& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so no plunger, target or record carries over from the row
        // before.
        ArmedWorld armed;
        Plunger& left = armed.a;
        Plunger& right = armed.b;
        SpyTarget& leftTarget = armed.world.Spy({-3, 1, 8});
        SpyTarget& rightTarget = armed.world.Spy({3, 1, 8});
        leftTarget.isTornOffByPulls = row.leftTornOff;
        leftTarget.isDraggedToEnemies = row.leftDragged;
        rightTarget.isTornOffByPulls = row.rightTornOff;
        rightTarget.isDraggedToEnemies = row.rightDragged;

        armed.magazine.Shoot(leftTarget.GetPosition());
        armed.magazine.Shoot(rightTarget.GetPosition());
        ASSERT_TRUE(armed.Until([&] { return !leftTarget.sucked.empty() && !rightTarget.sucked.empty(); }));
        EXPECT_EQ(left.IsSuckedToEnemy(), row.leftTornOff);
        EXPECT_EQ(left.IsSuckedToBarrel(), row.leftDragged);
        EXPECT_FALSE(left.IsSuckedToWall());
        EXPECT_EQ(right.IsSuckedToBarrel(), row.rightDragged);

        ASSERT_TRUE(armed.Until([&] { return !leftTarget.started.empty() && !rightTarget.started.empty(); }));
        // Comparing with a vector of one element checks the count as well as the value: each
        // target hears the answer once, and both hear the same one.
        EXPECT_EQ(leftTarget.pullAnswers, std::vector<bool>{row.answer});
        EXPECT_EQ(rightTarget.pullAnswers, std::vector<bool>{row.answer});
        EXPECT_EQ(left.body->isKinematic(), row.leftHeld);
    }
}
