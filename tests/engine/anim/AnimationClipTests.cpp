// Sampling of keyframe tracks and the wrapping or clamping of clip time.
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/core/MathUtil.h"

using namespace Engine;

namespace {

// Checks how a track turns a time into a position or rotation, and how a clip maps running time
// into its own length. SlideTrack is the shared sample: Leg reaches x = 2 at second 1 and y = 4 at
// second 3, while turning 90 degrees about y in the first two seconds. Tables of values drive the
// position and clip time tests, and rotations are compared through NearQuat. No runtime or game
// object is needed.
AnimationTrack SlideTrack() {
    AnimationTrack t;
    t.path = "Leg";
    t.position = {{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}}, {3.0f, {2, 4, 0}}};
    t.rotation = {{0.0f, Math::Euler({0, 0, 0})}, {2.0f, Math::Euler({0, 90, 0})}};
    return t;
}

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped;
// for unit quaternions the result is 1 when they match. The dot changes slowly near 1, so the
// default tolerance lets through about 1.6 degrees.
bool NearQuat(const glm::quat& a, const glm::quat& b, float tol = 1e-4f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < tol;
}

}  // namespace

struct PositionCase {
    float time;
    glm::vec3 expected;
};

class TrackPositionTests : public ::testing::TestWithParam<PositionCase> {};

TEST_P(TrackPositionTests, InterpolatesLinearlyBetweenKeysAndHoldsOutside) {
    const PositionCase c = GetParam();
    const glm::vec3 p = SlideTrack().SamplePosition(c.time);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
}

// Time 2.5 lies three quarters of the way from the key at 1 to the key at 3, so y is 0.75 x 4 = 3.
// Times -1 and 9 lie outside the keys and give the first and last values.
INSTANTIATE_TEST_SUITE_P(Keys, TrackPositionTests,
                         ::testing::Values(PositionCase{-1.0f, {0, 0, 0}}, PositionCase{0.5f, {1, 0, 0}},
                                           PositionCase{1.0f, {2, 0, 0}}, PositionCase{2.5f, {2, 3, 0}},
                                           PositionCase{9.0f, {2, 4, 0}}));

TEST(AnimationTrackTests, RotationSlerpsBetweenEulerKeys) {
    const AnimationTrack t = SlideTrack();
    EXPECT_TRUE(NearQuat(t.SampleRotation(1.0f), Math::Euler({0, 45, 0})));
    EXPECT_TRUE(NearQuat(t.SampleRotation(0.5f), Math::Euler({0, 22.5f, 0})));
    EXPECT_TRUE(NearQuat(t.SampleRotation(5.0f), Math::Euler({0, 90, 0})));
}

TEST(AnimationTrackTests, RotationTakesTheShortWayRound) {
    AnimationTrack t;
    t.rotation = {{0.0f, Math::Euler({0, 10, 0})}, {1.0f, Math::Euler({0, 350, 0})}};
    // Halfway between 10 and 350 degrees the short way is 0, not 180.
    EXPECT_TRUE(NearQuat(t.SampleRotation(0.5f), glm::quat(1, 0, 0, 0)));
}

struct WrapCase {
    bool loop;
    float time;
    float expected;
};

class ClipTimeTests : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ClipTimeTests, LoopingWrapsAndOthersClamp) {
    AnimationClip clip;
    clip.length = 2.0f;
    clip.loop = GetParam().loop;
    EXPECT_NEAR(clip.LocalTime(GetParam().time), GetParam().expected, 1e-5f);
}

// The clip is 2 long. Looping, 7.25 loses three whole rounds, 6 in all, and leaves 1.25; without
// looping it stops at 2.
INSTANTIATE_TEST_SUITE_P(Times, ClipTimeTests,
                         ::testing::Values(WrapCase{true, 0.5f, 0.5f}, WrapCase{true, 2.5f, 0.5f},
                                           WrapCase{true, 7.25f, 1.25f}, WrapCase{false, 0.5f, 0.5f},
                                           WrapCase{false, 2.5f, 2.0f}, WrapCase{false, 7.25f, 2.0f}));
