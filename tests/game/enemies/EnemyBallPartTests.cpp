// The break cascade of enemy parts: timing along chains and across limbs, repeat breaks,
// the near-player tint, and resets in the middle of a cascade.
#include <gtest/gtest.h>

#include "game/CombatTestSupport.h"

using namespace CombatTest;
using Vandrel::EnemyBallPart;

namespace {

glm::vec4 ModelColor(EnemyBallPart& part) {
    return part.model->GetComponent<Engine::MeshRenderer>()->material().color();
}

// Chains are built from loose parts without an enemy, so the tests see the cascade of the parts
// alone. Observe must be called before the break, because a part's first detach can happen inside
// the call to OnLimbBroken.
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
    // The callbacks write to the copy held in watch_, so results are read through Watched(). The
    // returned value is only the state at the start, with no detaches in it.
    Watch Observe(const std::vector<EnemyBallPart*>& parts) {
        Watch w;
        w.firstAt.assign(parts.size(), -1.0f);
        w.count.assign(parts.size(), 0);
        watch_ = std::make_unique<Watch>(w);
        for (size_t i = 0; i < parts.size(); ++i) {
            // The index is part of the key, which gives each part its own subscription. The lambda
            // reaches the counters through the fixture and not through w, which ends with this
            // function.
            parts[i]->onDetached += Korvask::Callback<>::Keyed(this, i, [this, i] {
                if (watch_->count[i]++ == 0) watch_->firstAt[i] = Engine::Time::time();
            });
        }
        return w;
    }
    const Watch& Watched() const { return *watch_; }

private:
    std::unique_ptr<Watch> watch_;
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
