// The break cascade of enemy parts: timing along chains and across limbs, repeat breaks,
// the near-player tint, and resets in the middle of a cascade.
#include <gtest/gtest.h>

#include "engine/physics/FixedJoint.h"
#include "game/CombatTestSupport.h"

using namespace CombatTest;
using Vandrel::EnemyBallPart;

namespace {

glm::vec4 ModelColor(EnemyBallPart& part) {
    return part.model->GetComponent<Engine::MeshRenderer>()->material().color();
}

struct PartTests : ::testing::Test {
    World world;

    // A loose chain of `count` parts under one root object, each reset (attached).
    std::vector<EnemyBallPart*> Chain(int count) {
        auto& root = Engine::GameObject::Create("Root");
        std::vector<EnemyBallPart*> parts;
        Engine::Transform* parent = &root.transform();
        // Each part is both a transform child of the one before it and linked to it through
        // childPart and parentPart. Index 0 therefore sits at the root and the last index is the
        // free end.
        for (int i = 0; i < count; ++i) {
            auto& part = world.Part("Link" + std::to_string(i), {0, 0.5f, 0}, parent);
            if (!parts.empty()) {
                parts.back()->childPart = &part;
                part.parentPart = parts.back();
            }
            parts.push_back(&part);
            parent = &part.transform();
        }
        for (EnemyBallPart* p : parts) p->OnReset();
        return parts;
    }

    // Records when each part first raised onDetached (and how often).
    struct Watch {
        // An entry stays at -1 until its part detaches, so a part that never broke can't pass for
        // one that broke at time zero.
        std::vector<float> firstAt;
        std::vector<int> count;
    };
    Watch Observe(const std::vector<EnemyBallPart*>& parts) {
        Watch w;
        w.firstAt.assign(parts.size(), -1.0f);
        w.count.assign(parts.size(), 0);
        watch_ = std::make_unique<Watch>(w);
        for (size_t i = 0; i < parts.size(); ++i) {
            heard_.push_back(parts[i]->onDetached.Connect([this, i] {
                if (watch_->count[i]++ == 0) watch_->firstAt[i] = Engine::Time::time();
            }));
        }
        return w;
    }
    const Watch& Watched() const { return *watch_; }

private:
    std::unique_ptr<Watch> watch_;
    std::vector<Engine::Connection> heard_;
};

}  // namespace

TEST_F(PartTests, AChainOfFiveBrokenAtOneEndIsFullyDetachedAfterFourDelays) {
    auto chain = Chain(5);
    Observe(chain);
    const float t0 = world.Now();
    chain[4]->OnLimbBroken();
    // At 0.17 seconds, links 3, 2 and 1 have gone at 0.05, 0.10 and 0.15, while link 0 is still
    // waiting for 0.20.
    world.Seconds(0.2f - 0.03f);
    EXPECT_FALSE(chain[0]->IsDetached());
    EXPECT_TRUE(chain[1]->IsDetached());
    world.Seconds(0.05f);
    for (EnemyBallPart* p : chain) EXPECT_TRUE(p->IsDetached()) << p->name();
    // One link per delay, outward from the broken end.
    for (int i = 0; i < 5; ++i) {
        // Link 4 breaks at once and link 0 after 4 * 0.05 = 0.20 seconds. A break can only land on
        // a frame, so each time may be off by one frame of a sixtieth of a second.
        EXPECT_NEAR(Watched().firstAt[i] - t0, (4 - i) * 0.05f, 1.0f / 60.0f + 1e-4f) << "link " << i;
        EXPECT_EQ(Watched().count[i], 1) << "link " << i;
    }
}

TEST_F(PartTests, TearingTheMiddleBreaksBothSidesAfterOneDelay) {
    auto chain = Chain(5);
    Observe(chain);
    const float t0 = world.Now();
    chain[2]->OnLimbBroken();
    // No frame has run yet: the torn part loses its parent and goes over to physics inside the
    // call itself.
    EXPECT_EQ(chain[2]->transform().parent(), nullptr);
    EXPECT_FALSE(chain[2]->body->isKinematic());
    world.Seconds(0.2f);
    EXPECT_NEAR(Watched().firstAt[1] - t0, 0.05f, 1.0f / 60.0f + 1e-4f);
    EXPECT_NEAR(Watched().firstAt[3] - t0, 0.05f, 1.0f / 60.0f + 1e-4f);
    EXPECT_NEAR(Watched().firstAt[0] - t0, 0.10f, 1.0f / 60.0f + 1e-4f);
    EXPECT_NEAR(Watched().firstAt[4] - t0, 0.10f, 1.0f / 60.0f + 1e-4f);
}

TEST_F(PartTests, TheBreakJumpsToOtherLimbsThroughChildLimbsParts) {
    auto arm = Chain(2);
    auto leg = Chain(2);
    // The link is set on the arm only. One delay carries the break across to leg[0], and a second
    // one carries it down the leg's own chain.
    arm[0]->childLimbsParts = {leg[0]};
    Observe(leg);
    const float t0 = world.Now();
    arm[0]->OnLimbBroken();
    world.Seconds(0.2f);
    EXPECT_NEAR(Watched().firstAt[0] - t0, 0.05f, 1.0f / 60.0f + 1e-4f);
    EXPECT_NEAR(Watched().firstAt[1] - t0, 0.10f, 1.0f / 60.0f + 1e-4f);
}

TEST_F(PartTests, BreakingADetachedPartAgainChangesNothing) {
    auto chain = Chain(1);
    Observe(chain);
    chain[0]->OnLimbBroken();
    // One repeat comes within the same frame and another after the cascade time has passed, so
    // neither may raise onDetached again.
    chain[0]->OnLimbBroken();
    world.Seconds(0.2f);
    chain[0]->OnLimbBroken();
    EXPECT_EQ(Watched().count[0], 1);
    EXPECT_FALSE(chain[0]->IsSuckable());
}

TEST_F(PartTests, ANearPlayerTintMakesADetachedPartSuckableUntilItBreaksAgain) {
    auto chain = Chain(1);
    EnemyBallPart& part = *chain[0];
    Observe(chain);
    part.OnLimbBroken();
    world.Seconds(0.1f);
    part.OnNearPlayerKill();
    // The near-player state takes the place of the detached one, so IsDetached turns false
    // although the part still hangs loose with no parent.
    EXPECT_FALSE(part.IsDetached());
    EXPECT_TRUE(part.IsSuckable());
    EXPECT_EQ(part.transform().parent(), nullptr);
    EXPECT_FALSE(part.body->isKinematic());
    // The shrink started by the detach goes on.
    world.Seconds(world.settings.enemyBallDeathDelay + world.settings.enemyBallDeathScaleTime);
    EXPECT_NEAR(part.GetScaleX(), 0.0f, 1e-4f);
    world.Seconds(0.3f);
    const glm::vec4 tint = ModelColor(part), wanted = world.settings.enemyNearPlayerColor;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(tint[i], wanted[i], 1e-5f);
    part.OnLimbBroken();
    EXPECT_TRUE(part.IsDetached());
    // Leaving the detached state is what makes a second detach possible, so the same part raises
    // onDetached twice.
    EXPECT_EQ(Watched().count[0], 2);
}

TEST_F(PartTests, ResettingInTheMiddleOfACascadeCancelsEveryPendingBreak) {
    auto chain = Chain(5);
    Observe(chain);
    chain[4]->OnLimbBroken();
    // Link 3 went at 0.05 seconds and link 2 is due at 0.10, so the resets fall between two steps.
    world.Seconds(0.07f);  // the next link went, the rest are pending
    for (EnemyBallPart* p : chain) p->OnReset();
    // The whole cascade would take 0.20 seconds, so a break that survived the resets would have
    // shown long before this ends.
    world.Seconds(1.0f);
    for (EnemyBallPart* p : chain) {
        EXPECT_FALSE(p->IsDetached()) << p->name();
        EXPECT_TRUE(p->body->isKinematic());
        EXPECT_FLOAT_EQ(p->GetScaleX(), 1.0f);
    }
    // The torn end lost its parent when it broke, so the reset has to put back both the parent and
    // the local offset.
    EXPECT_EQ(chain[4]->transform().parent(), &chain[3]->transform());
    EXPECT_EQ(chain[4]->transform().localPosition(), glm::vec3(0, 0.5f, 0));
}

TEST_F(PartTests, TheFlashLastsAQuarterSecondWhateverTheShrinkDelay) {
    // The shrink delay is set below the flash's quarter second so that the two overlap: at 0.15
    // seconds the part is shrinking and still flashing, and at 0.27 the flash is over.
    world.settings.enemyBallDeathDelay = 0.1f;
    world.settings.enemyDetachColor = {1, 1, 0, 1};
    auto chain = Chain(1);
    EnemyBallPart& part = *chain[0];
    const glm::vec4 start = ModelColor(part);
    part.OnLimbBroken();
    EXPECT_EQ(ModelColor(part), world.settings.enemyDetachColor);
    world.Seconds(0.15f);
    EXPECT_LT(part.GetScaleX(), 1.0f);  // shrinking already
    EXPECT_NE(ModelColor(part), start);  // still flashing
    world.Seconds(0.12f);
    EXPECT_EQ(ModelColor(part), start);  // a part without an enemy flashes back to white
}

// Where a part torn off by a pull ends, by what the magazine's other plunger holds: a torn
// part travels with its plunger, so it is dragged into a wall and meets a torn partner; a
// part whose magazine has a plunger on a barrel stays on its enemy and the barrel comes to it.
namespace {

enum class Other { Wall, Part, Barrel };

struct TornCase {
    Other other;
    bool shotFirst;       // the part is shot before the other target
    bool tornOff;         // the pull tears the part off
    bool endsAtOther;     // the part ends beside what the other plunger holds
};

std::ostream& operator<<(std::ostream& os, const TornCase& c) {
    const char* names[] = {"wall", "part", "barrel"};
    return os << "part+" << names[static_cast<int>(c.other)] << (c.shotFirst ? "" : " (part shot second)");
}

class WhereATornPartEnds : public ::testing::TestWithParam<TornCase> {};

}  // namespace

TEST_P(WhereATornPartEnds, ByWhatThePartnerPlungerHolds) {
    const TornCase c = GetParam();
    ArmedWorld armed;
    World& world = armed.world;
    // The enemy stands 4 m to the left, 8 m ahead; what its head is pulled toward 4 m right.
    World::Humanoid enemy = world.Enemy({-2, 0, 8});
    EnemyBallPart& head = *enemy.head;
    const glm::vec3 headStart = head.GetPosition();
    const glm::vec3 otherAt{2, headStart.y, 8};
    Engine::Transform* otherTarget = nullptr;
    Vandrel::BarrelPlungerInteractable* barrel = nullptr;
    switch (c.other) {
        case Other::Wall: otherTarget = &world.Wall(otherAt + glm::vec3(0, 0, 0.25f), {1.5f, 1.5f, 0.5f}).transform(); break;
        case Other::Part: otherTarget = &world.Enemy(otherAt - glm::vec3(0, 2.5f, 0)).head->transform(); break;
        case Other::Barrel: barrel = &world.Barrel(otherAt, 0.4f); otherTarget = &barrel->transform(); break;
    }
    const glm::vec3 otherStart = otherTarget->position();

    auto stuck = [&](Vandrel::Plunger& p) { return p.GetCurrentState() == p.stateSucked.get(); };
    armed.magazine.Shoot(c.shotFirst ? headStart : otherStart);
    ASSERT_TRUE(armed.Until([&] { return stuck(armed.a); }));
    armed.magazine.Shoot(c.shotFirst ? otherStart : headStart);
    ASSERT_TRUE(armed.Until([&] { return stuck(armed.b); }));
    Vandrel::Plunger& onHead = c.shotFirst ? armed.a : armed.b;
    Vandrel::Plunger& onOther = c.shotFirst ? armed.b : armed.a;
    ASSERT_TRUE(armed.Until([&] { return onHead.GetCurrentState() == onHead.statePullToAnotherPlunger.get(); }));
    EXPECT_EQ(head.IsDetached(), c.tornOff);

    // Through the pull the torn part rides on its plunger, where the plunger stuck to it.
    const float onPlunger = glm::distance(head.GetPosition(), onHead.GetPosition());
    float nearest = 1e9f;
    const float pullEnds = world.Now() + world.settings.plungerRopePullTime - 0.02f;
    while (world.Now() < pullEnds) {
        world.Frames(1);
        if (c.tornOff) {
            EXPECT_NEAR(glm::distance(head.GetPosition(), onHead.GetPosition()), onPlunger, 0.25f);
        }
        nearest = std::min(nearest, glm::distance(head.GetPosition(), onOther.GetPosition()));
    }
    const float start = glm::distance(headStart, otherStart);
    if (c.endsAtOther) {
        EXPECT_LT(nearest, 1.2f) << "the part came no nearer than " << nearest << " m of " << start << " m";
    } else {
        // Left where it was: on the enemy (barrel case) the barrel comes to it instead.
        EXPECT_LT(glm::distance(head.GetPosition(), headStart), 0.5f);
    }
    if (c.other == Other::Part) {
        // Both torn parts travel: they meet between their starts.
        EXPECT_LT(glm::distance(head.GetPosition(), otherTarget->position()), 1.5f);
    }

    // When the pull is over the part lets go of its plunger.
    world.Seconds(0.1f);
    EXPECT_EQ(head.GetComponent<Engine::FixedJoint>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, WhereATornPartEnds,
                         ::testing::Values(TornCase{Other::Wall, true, true, true},
                                           TornCase{Other::Wall, false, true, true},
                                           TornCase{Other::Part, true, true, true},
                                           TornCase{Other::Barrel, true, false, false},
                                           TornCase{Other::Barrel, false, false, false}));

// A part torn off and then put away with its magazine before the pull is over (the stage
// was cleared) lets go at once: it is not dragged to where hidden plungers wait.
TEST(TornPartTests, LetsGoWhenItsPlungerIsPutAwayMidPull) {
    ArmedWorld armed;
    World& world = armed.world;
    World::Humanoid enemy = world.Enemy({-2, 0, 8});
    EnemyBallPart& head = *enemy.head;
    world.Wall({2, head.GetPositionY(), 8.25f}, {1.5f, 1.5f, 0.5f});
    armed.magazine.Shoot(head.GetPosition());
    ASSERT_TRUE(armed.Until([&] { return armed.a.GetCurrentState() == armed.a.stateSucked.get(); }));
    armed.magazine.Shoot({2, head.GetPositionY(), 8});
    ASSERT_TRUE(armed.Until([&] { return head.IsDetached(); }));
    world.Frames(3);
    ASSERT_NE(head.GetComponent<Engine::FixedJoint>(), nullptr);

    Vandrel::PlungersMagazinePool::Return(armed.magazine);
    world.Frames(20);
    EXPECT_EQ(head.GetComponent<Engine::FixedJoint>(), nullptr);
    // The plunger waits out of sight, below the ground; the part flew on without it.
    EXPECT_GT(glm::distance(head.GetPosition(), armed.a.GetPosition()), 3.0f);
    EXPECT_GT(head.GetPositionY(), 0.0f);
}
