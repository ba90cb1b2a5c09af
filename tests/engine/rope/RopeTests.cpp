// The verlet rope between two pinned ends: rest shape, sag, tautness, reset and following.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"

using namespace Engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Largest distance of any particle from the segment a-b.
float MaxOffLine(const std::vector<glm::vec3>& ps, const glm::vec3& a, const glm::vec3& b) {
    float worst = 0.0f;
    const glm::vec3 ab = b - a;
    for (const glm::vec3& p : ps) {
        const float f = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        worst = std::max(worst, glm::length(p - (a + ab * f)));
    }
    return worst;
}

// Two anchors 4 units apart at height 5 and a rope between them.
class RopeTests : public ::testing::Test {
protected:
    RopeTests()
        : a(GameObject::Create("A").transform()),
          b(GameObject::Create("B").transform()),
          rope(GameObject::Create("Rope").AddComponent<Rope>()) {
        a.SetPosition({0, 5, 0});
        b.SetPosition({4, 5, 0});
        rope.startAttachment = &a;
        rope.endAttachment = &b;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kFrame);
    }
    /// Point halfway along the chain of particles (between the two middle ones for an even count).
    glm::vec3 Middle() const {
        const auto& ps = rope.particles();
        return 0.5f * (ps[(ps.size() - 1) / 2] + ps[ps.size() / 2]);
    }
    float Lowest() const {
        float y = 1e9f;
        for (const glm::vec3& p : rope.particles()) y = std::min(y, p.y);
        return y;
    }

    Runtime rt;
    Transform& a;
    Transform& b;
    Rope& rope;
};

}  // namespace

TEST_F(RopeTests, IsLaidOutForTheFirstFrameEvenBeforeAPhysicsStep) {
    Frames(1);  // 1/60 s: shorter than the fixed step, so no simulation step ran yet
    const auto& ps = rope.particles();
    ASSERT_EQ(ps.size(), static_cast<size_t>(Rope::DefaultResolution));
    ExpectNear(ps.front(), a.position());
    ExpectNear(ps.back(), b.position());
    EXPECT_LT(MaxOffLine(ps, a.position(), b.position()), 1e-5f);
}

TEST_F(RopeTests, RestLengthDefaultsToTheSpanAndTheRopeStaysNearlyStraight) {
    Frames(120);
    EXPECT_NEAR(rope.restLength(), 4.0f, 1e-5f);
    ASSERT_EQ(rope.particles().size(), static_cast<size_t>(Rope::DefaultResolution));
    EXPECT_LT(MaxOffLine(rope.particles(), a.position(), b.position()), 0.08f);
    EXPECT_LT(rope.constraintError(), 0.01f);
}

TEST_F(RopeTests, ALongerRopeSagsUnderGravityAtItsRestLength) {
    rope.SetLength(6.0f);
    Frames(600);  // long enough to settle
    // A 6-unit chain over a 4-unit span hangs about 2 units deep in the middle.
    const glm::vec3 mid = Middle();
    EXPECT_LT(mid.y, 5.0f - 1.5f);
    EXPECT_NEAR(mid.x, 2.0f, 0.01f);  // symmetric
    EXPECT_NEAR(Lowest(), mid.y, 0.02f);
    // Hanging at its rest length, hardly stretched by its weight.
    EXPECT_NEAR(rope.currentLength(), 6.0f, 0.01f);
    EXPECT_LT(rope.constraintError(), 0.002f);
}

TEST_F(RopeTests, GravityScaleZeroKeepsAResetRopeStill) {
    rope.SetLength(6.0f);
    rope.gravityScale = 0.0f;
    rope.ResetParticles();
    const std::vector<glm::vec3> before = rope.particles();
    Frames(30);
    // Longer than the span and weightless: nothing pulls it anywhere, so it stays put.
    for (size_t i = 0; i < before.size(); ++i) ExpectNear(rope.particles()[i], before[i], 1e-5f);
}

TEST_F(RopeTests, AShorterRopeBetweenPinnedEndsStaysTautAndEven) {
    rope.SetLength(2.0f);
    Frames(120);
    const auto& ps = rope.particles();
    EXPECT_LT(MaxOffLine(ps, a.position(), b.position()), 1e-3f);
    // Pinned ends cannot come closer: every segment is stretched by the same amount.
    const float expected = 4.0f / static_cast<float>(ps.size() - 1);
    for (size_t i = 1; i < ps.size(); ++i) EXPECT_NEAR(glm::length(ps[i] - ps[i - 1]), expected, 2e-3f);
}

TEST_F(RopeTests, ResetParticlesLaysThemEvenlyOnTheStraightSegmentAtRest) {
    rope.SetLength(7.0f);
    Frames(60);  // swinging and sagging
    ASSERT_LT(Lowest(), 4.0f);
    rope.ResetParticles();
    const auto& ps = rope.particles();
    ExpectNear(ps.front(), {0, 5, 0});
    ExpectNear(ps.back(), {4, 5, 0});
    for (size_t i = 0; i < ps.size(); ++i) {
        ExpectNear(ps[i], {4.0f * i / (ps.size() - 1), 5, 0}, 1e-5f);
    }
    // At rest means no velocity left over from the swing.
    rope.gravityScale = 0.0f;
    const std::vector<glm::vec3> laid = ps;
    Frames(10);
    for (size_t i = 0; i < laid.size(); ++i) ExpectNear(rope.particles()[i], laid[i], 1e-5f);
    EXPECT_FLOAT_EQ(rope.restLength(), 7.0f);  // a reset keeps the length
}

TEST_F(RopeTests, EndParticlesFollowTheirAttachmentsInTheSameFrame) {
    Frames(10);
    b.SetPosition({3, 8, 1});
    a.SetPosition({-1, 5, 0});
    Frames(1);
    ExpectNear(rope.particles().back(), {3, 8, 1});
    ExpectNear(rope.particles().front(), {-1, 5, 0});
    Frames(120);
    // The middle has been pulled along toward the new line, not left behind.
    const glm::vec3 mid = Middle();
    EXPECT_GT(mid.y, 5.5f);
}

TEST_F(RopeTests, AFreeEndHangsBelowThePinnedOne) {
    rope.endAttachment = nullptr;
    rope.SetLength(3.0f);
    rope.damping = 0.1f;
    Frames(600);
    const glm::vec3 tail = rope.particles().back();
    EXPECT_NEAR(tail.x, 0.0f, 0.05f);
    EXPECT_NEAR(tail.y, 5.0f - 3.0f, 0.05f);
}

TEST_F(RopeTests, ASettledRopeRestsUntilAnEndMovesOrItsLengthChanges) {
    rope.SetLength(6.0f);
    Frames(1200);
    ASSERT_TRUE(rope.isResting());
    const std::vector<glm::vec3> settled = rope.particles();
    const float sag = Lowest();
    EXPECT_LT(sag, 4.0f);  // resting is hanging, not frozen straight
    Frames(120);
    EXPECT_EQ(rope.particles(), settled);  // not simulated: not a hair of drift

    // An end that moves wakes it; the rope swings to the new place and rests again.
    b.SetPosition({4, 5, 1});
    Frames(2);
    EXPECT_FALSE(rope.isResting());
    EXPECT_NE(Middle(), 0.5f * (settled[7] + settled[8]));
    Frames(1200);
    EXPECT_TRUE(rope.isResting());
    // The span grew from 4 to 4.12: the rope hangs a little higher, not frozen where it was.
    EXPECT_GT(Lowest(), sag + 0.01f);
    EXPECT_LT(Lowest(), sag + 0.15f);

    // So does a new length: a shorter rope hangs higher.
    rope.SetLength(5.0f);
    Frames(2);
    EXPECT_FALSE(rope.isResting());
    Frames(1200);
    EXPECT_GT(Lowest(), sag + 0.2f);
}

TEST_F(RopeTests, ConstraintPassesStopOnceNothingIsStretched) {
    rope.SetLength(6.0f);
    rope.iterations = 10;
    rope.ResetParticles();  // straight and slack: every segment is shorter than its rest length
    rope.Simulate(0.02f);
    EXPECT_EQ(rope.lastIterations(), 1);
    // Pulling an end far away stretches the whole chain: every pass is needed.
    b.SetPosition({9, 5, 0});
    rope.SetLength(9.5f);
    rope.Simulate(0.02f);
    EXPECT_GT(rope.lastIterations(), 1);
}

TEST_F(RopeTests, LengthAndResolutionChecks) {
    rope.SetLength(2.5f);
    rope.ChangeLength(0.5f);
    EXPECT_FLOAT_EQ(rope.restLength(), 3.0f);
    rope.ChangeLength(-10.0f);
    EXPECT_FLOAT_EQ(rope.restLength(), 0.0f);
    EXPECT_THROW(rope.SetLength(-1.0f), InvalidArgumentError);
    EXPECT_THROW(rope.SetLength(std::nanf("")), InvalidArgumentError);
    EXPECT_THROW(rope.SetResolution(1), InvalidArgumentError);
    rope.SetResolution(5);
    rope.ResetParticles();
    EXPECT_EQ(rope.particles().size(), 5u);
    rope.SetResolution(9);  // already laid out: laid out again at the new count
    EXPECT_EQ(rope.particles().size(), 9u);
}

TEST_F(RopeTests, CursorDrivesTheRopeOnItsObject) {
    auto& cursor = rope.gameObject().AddComponent<RopeCursor>();
    cursor.SetLength(5.0f);
    cursor.ChangeLength(-1.5f);
    EXPECT_FLOAT_EQ(rope.restLength(), 3.5f);
    EXPECT_FLOAT_EQ(cursor.length(), 3.5f);
    auto& stray = GameObject::Create("NoRope").AddComponent<RopeCursor>();
    EXPECT_THROW(stray.SetLength(1.0f), MissingKeyError);
}
