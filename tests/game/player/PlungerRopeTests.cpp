// The plunger rope's length, colour and visibility, driven through its magazine's calls.
#include <gtest/gtest.h>

#include "game/CombatTestSupport.h"

using namespace CombatTest;

namespace {

// The rope runs between the two plungers, so the tests move the plungers' transforms to move its
// ends. The references are built from one another in declaration order: world, magazine, rope,
// then the ends.
struct RopeTests : ::testing::Test {
    World world;
    Vandrel::PlungersMagazine& magazine = world.BuildMagazine();
    Vandrel::PlungerRope& rope = *magazine.rope;
    Engine::Transform& start = magazine.plungers[0]->transform();
    Engine::Transform& end = magazine.plungers[1]->transform();

    // Starts each test from a white rope with the idle length multiplier.
    RopeTests() { rope.OnReset(); }
    float Length() { return rope.cursor->length(); }
};

// One row: the two ends, whether the rope is pulling, and the length expected after one frame.
// Ends at (0,0,0) and (3,4,0) are 5 apart, which gives 5 * 1.2 = 6 idle and 5 * 0.5 = 2.5 pulling.
// Coincident ends give 0.1 instead of 0 with either multiplier, so the length has a lower bound.
struct LengthCase {
    glm::vec3 start;
    glm::vec3 end;
    bool pulling;
    float expected;
};

class RopeLength : public RopeTests, public ::testing::WithParamInterface<LengthCase> {};

}  // namespace

TEST_P(RopeLength, FollowsTheEndsDistanceTimesTheMultiplier) {
    const LengthCase c = GetParam();
    start.SetPosition(c.start);
    end.SetPosition(c.end);
    // Must come before the frame, since the length is read after that single update.
    if (c.pulling) rope.Pull();
    world.Frames(1);
    EXPECT_NEAR(Length(), c.expected, 1e-4f);
}

// Settings: idle multiplier 1.2, pull multiplier 0.5.
INSTANTIATE_TEST_SUITE_P(Table, RopeLength,
                         ::testing::Values(LengthCase{{0, 0, 0}, {0, 0, 10}, false, 12.0f},
                                           LengthCase{{0, 0, 0}, {3, 4, 0}, false, 6.0f},
                                           LengthCase{{0, 0, 0}, {3, 4, 0}, true, 2.5f},
                                           LengthCase{{1, 1, 1}, {1, 1, 1}, false, 0.1f},
                                           LengthCase{{1, 1, 1}, {1, 1, 1}, true, 0.1f}));

// Hiding turns off the drawing but not the length update: 5 * 1.2 = 6, then 2 * 1.2 = 2.4 once the
// ends move closer.
TEST_F(RopeTests, KeepsTrackingWhileHiddenAndBeforeAnyShot) {
    rope.OnHide();
    start.SetPosition({0, 0, 0});
    end.SetPosition({0, 0, 5});
    world.Frames(1);
    EXPECT_NEAR(Length(), 6.0f, 1e-4f);
    end.SetPosition({0, 0, 2});
    world.Frames(1);
    EXPECT_NEAR(Length(), 2.4f, 1e-4f);
}

TEST_F(RopeTests, TurnsRedOverExactlyThePrePullTime) {
    rope.Pull();
    const float pre = world.settings.plungerRopePrePullTime;
    // Samples 0.05 s before the end of the tween and then 0.01 s after it, so a tween that is
    // clearly too short or too long fails one of the two checks.
    world.Seconds(pre - 0.05f);
    EXPECT_GT(rope.GetRopeColor().g, 0.0f);
    world.Seconds(0.06f);
    EXPECT_EQ(rope.GetRopeColor(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(rope.rope->color, glm::vec4(1, 0, 0, 1));  // what the tube is drawn with
}

TEST_F(RopeTests, HidingStopsTheColourWhereItIsAndResetRestoresWhite) {
    rope.OnShow();
    EXPECT_TRUE(rope.ropeRenderer->enabled());
    rope.Pull();
    world.Seconds(world.settings.plungerRopePrePullTime * 0.5f);
    rope.OnHide();
    const glm::vec4 stopped = rope.GetRopeColor();
    // Halfway through, green is near 0.5 on its way from 1 to 0. The wide bounds only prove that
    // the tween was caught between its two ends.
    EXPECT_LT(stopped.g, 0.9f);
    EXPECT_GT(stopped.g, 0.1f);
    world.Seconds(1.0f);
    EXPECT_EQ(rope.GetRopeColor(), stopped);
    EXPECT_FALSE(rope.ropeRenderer->enabled());

    rope.OnReset();
    EXPECT_EQ(rope.GetRopeColor(), glm::vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(rope.currentRopleLengthMultiplier, world.settings.idleRopeLengthMultiplier);
}

// A tween that was completed on reset, or left running, would end in red.
TEST_F(RopeTests, AResetDuringTheColourTweenStopsItInsteadOfCompletingIt) {
    rope.Pull();
    world.Seconds(0.1f);
    rope.OnReset();
    world.Seconds(1.0f);
    EXPECT_EQ(rope.GetRopeColor(), glm::vec4(1, 1, 1, 1));
}

TEST_F(RopeTests, APullingRopeIsDrawnTautAndASlackOneAsAuthored) {
    // Read before the first pull, as the reference that both ways of slackening must restore.
    const float authored = rope.rope->thickness;
    ASSERT_GT(authored, 0.0f);
    EXPECT_FALSE(rope.IsTight());
    rope.Pull();
    EXPECT_TRUE(rope.IsTight());
    EXPECT_LT(rope.rope->thickness, authored * 0.75f);    // thinner
    EXPECT_TRUE(rope.ropeRenderer->material().unlit);      // and glowing, so brighter
    world.Seconds(world.settings.plungerRopePrePullTime);
    EXPECT_EQ(rope.GetRopeColor(), glm::vec4(1, 0, 0, 1));  // its colour is still the pull's red
    // A pull can end by hiding or by a reset. The rope is pulled again in each turn because the
    // turn before has left it slack.
    for (bool hide : {true, false}) {
        rope.Pull();
        if (hide) rope.OnHide();
        else rope.OnReset();
        EXPECT_FALSE(rope.IsTight());
        EXPECT_FLOAT_EQ(rope.rope->thickness, authored);
        EXPECT_FALSE(rope.ropeRenderer->material().unlit);
    }
}
