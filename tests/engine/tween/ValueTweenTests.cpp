/*
 * Tests the values a tween writes: interpolation of floats, vectors, quaternions and Euler angles,
 * easing, start values, loops and the rejection of bad arguments. Each case builds a getter and
 * setter over a local variable, steps the engine by chosen deltas and compares the variable with a
 * result worked out by hand. The start value is read through the getter when the tween starts,
 * which is why some tests change the variable after creation.
 */
#include "engine/tween/ValueTween.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Exceptions.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTestSupport::Value;

namespace {

class ValueTweenTests : public TweenTestSupport::TweenFixture {};

}  // namespace

TEST_F(ValueTweenTests, FloatIsHalfwayAtHalfTimeAndExactlyAtTheEndAfterwards) {
    Value v;
    v.value = 2.0f;
    auto tween = v.To(12.0f, 2.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(v.value, 7.0f);
    // At 1.6 s of 2 the value is 2 + 10 * 0.8 = 10. The next step reaches 2.2 s, which unclamped
    // would give 13.
    Step(0.6f);
    EXPECT_FLOAT_EQ(v.value, 10.0f);
    Step(0.6f);  // overshoots the duration: clamps onto the end value
    EXPECT_FLOAT_EQ(v.value, 12.0f);
    EXPECT_FALSE(tween->IsActive());
    const int writes = v.writes;
    Step(1.0f);
    EXPECT_EQ(v.writes, writes);  // a finished tween never writes again
}

TEST_F(ValueTweenTests, EaseShapesTheValueBetweenStartAndEnd) {
    struct Case {
        Ease ease;
        float expectedAtHalf;
    };
    // The middle values follow from the curves over a range of 10: InQuad 0.5 squared is 0.25,
    // OutQuad mirrors it to 0.75, and InCubic 0.5 cubed is 0.125.
    for (const Case& c : {Case{Ease::Linear, 5.0f}, Case{Ease::InQuad, 2.5f}, Case{Ease::OutQuad, 7.5f},
                          Case{Ease::InCubic, 1.25f}}) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        Value v;
        v.To(10.0f, 1.0f)->SetEase(c.ease);
        Step(0.5f);
        EXPECT_NEAR(v.value, c.expectedAtHalf, 1e-4f);
        Step(0.5f);
        EXPECT_FLOAT_EQ(v.value, 10.0f);
    }
}

TEST_F(ValueTweenTests, OvershootingCurvesStillLandOnTheEndValue) {
    Value v;
    float highest = 0.0f;
    // OutBack runs past the end value before it settles, so the peak has to be recorded on each
    // update; the final value alone would not show it.
    v.To(1.0f, 1.0f)->SetEase(Ease::OutBack).OnUpdate([&] { highest = std::max(highest, v.value); });
    // 25 frames make 1.25 s, so rounding in the summed deltas cannot leave the 1 s tween short of
    // its end.
    Step(0.05f, 25);
    EXPECT_GT(highest, 1.0f);
    EXPECT_FLOAT_EQ(v.value, 1.0f);
}

TEST_F(ValueTweenTests, VectorTypesInterpolateEveryComponent) {
    glm::vec2 a(0.0f);
    glm::vec3 b(1.0f, 2.0f, 3.0f);
    glm::vec4 colour(1.0f, 1.0f, 1.0f, 1.0f);
    Tween::To<glm::vec2>([&] { return a; }, [&](glm::vec2 x) { a = x; }, glm::vec2(4.0f, -4.0f), 1.0f);
    // The value type can also come from the end value alone.
    Tween::To([&] { return b; }, [&](glm::vec3 x) { b = x; }, glm::vec3(3.0f, 2.0f, -1.0f), 1.0f);
    Tween::To<glm::vec4>([&] { return colour; }, [&](glm::vec4 x) { colour = x; }, glm::vec4(1.0f, 0.0f, 0.5f, 0.0f),
                         1.0f);
    // A quarter of the way, each component has moved by a quarter of its own difference: b.z goes
    // from 3 towards -1 and reaches 3 - 4 * 0.25 = 2.
    Step(0.25f);
    EXPECT_FLOAT_EQ(a.x, 1.0f);
    EXPECT_FLOAT_EQ(a.y, -1.0f);
    EXPECT_FLOAT_EQ(b.x, 1.5f);
    EXPECT_FLOAT_EQ(b.y, 2.0f);
    EXPECT_FLOAT_EQ(b.z, 2.0f);
    EXPECT_FLOAT_EQ(colour.g, 0.75f);
    EXPECT_FLOAT_EQ(colour.b, 0.875f);
    EXPECT_FLOAT_EQ(colour.a, 0.75f);
}

TEST_F(ValueTweenTests, QuaternionsSlerpAlongTheShortArc) {
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat target = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The same rotation written with the opposite sign must not send it the long way round.
    Tween::To<glm::quat>([&] { return rotation; }, [&](glm::quat q) { rotation = q; }, -target, 1.0f);
    Step(0.5f);
    // Turning the z axis by the rotation and taking atan2 of x and z gives the angle about y.
    // Halfway to 90 degrees that is 45; the long way round would cover 270 degrees in the other
    // direction.
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 45.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
    Step(0.5f);
    // The absolute value is needed because a quaternion and its negative are the same rotation, so
    // either sign may come out.
    EXPECT_NEAR(std::abs(glm::dot(rotation, target)), 1.0f, 1e-6f);
}

TEST_F(ValueTweenTests, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
    Value v;
    auto tween = v.To(10.0f, 1.0f);
    tween->SetDelay(0.5f);
    v.value = 4.0f;   // changed after creation...
    Step(0.25f);
    v.value = 6.0f;   // ...and during the delay
    EXPECT_EQ(v.writes, 0);
    // One second in total: 0.5 s of delay, then half of the tween from 6 to 10, which is 8. A
    // start value read at creation would have been 0 and given 5.
    Step(0.75f);      // 0.5 s into the tween
    EXPECT_FLOAT_EQ(v.value, 8.0f);
    // The handle points to the base class, so it has to be cast to the typed tween to reach the
    // start value.
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<ValueTween<float>>(tween)->StartValue(), 6.0f);
}

TEST_F(ValueTweenTests, FromRunsFromTheGivenValueBackToTheCurrentOne) {
    Value v;
    v.value = 3.0f;
    auto tween = v.To(10.0f, 1.0f);
    // From swaps the ends: the given 10 becomes the start, and the current 3 becomes the value to
    // return to.
    tween->From();
    // A step of no length is enough to start the tween and put the value on 10. Half a second
    // later it is midway, at 6.5.
    Step(0.0f);
    EXPECT_FLOAT_EQ(v.value, 10.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v.value, 6.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v.value, 3.0f);
}

TEST_F(ValueTweenTests, EulerAnglesTurnTheShortWayOnEveryAxis) {
    // The difference on each axis is brought to its shorter equivalent: 10 - 350 = -340 becomes
    // +20, and 340 - 10 = 330 becomes -30. The results are not wrapped back, so the tween ends on
    // 370 and -20, not on the 10 and 340 asked for.
    glm::vec3 angles(350.0f, 10.0f, 90.0f);
    Tween::ToEulerAngles([&] { return angles; }, [&](glm::vec3 e) { angles = e; }, glm::vec3(10.0f, 340.0f, 90.0f),
                         1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(angles.x, 360.0f);  // 350 -> 370: up through 360, not down through 180
    EXPECT_FLOAT_EQ(angles.y, -5.0f);   // 10 -> -20: down through 0, not up through 180
    EXPECT_FLOAT_EQ(angles.z, 90.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(angles.x, 370.0f);
    EXPECT_FLOAT_EQ(angles.y, -20.0f);
}

TEST_F(ValueTweenTests, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        float at1_25, at1_75, atEnd;
    };
    // Three loops of 1 s from 0 to 1.
    for (const Case& c : {Case{LoopType::Restart, 0.25f, 0.75f, 1.0f}, Case{LoopType::Yoyo, 0.75f, 0.25f, 1.0f},
                          Case{LoopType::Incremental, 1.25f, 1.75f, 3.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Value v;
        int steps = 0;
        auto tween = v.To(1.0f, 1.0f);
        tween->SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
        // A quarter into the second loop: Restart is at 0.25 again, Yoyo is on its way back from 1
        // at 0.75, and Incremental has added a quarter to the 1 it already gained.
        Step(1.25f);
        EXPECT_NEAR(v.value, c.at1_25, 1e-5f);
        EXPECT_EQ(steps, 1);
        Step(0.5f);
        EXPECT_NEAR(v.value, c.at1_75, 1e-5f);
        EXPECT_TRUE(tween->IsActive());
        // Goes from 1.75 s past the end at 3 s, so this step closes both the second and the third
        // loop. With an odd count, Yoyo finishes on the far side, at 1.
        Step(2.0f);
        EXPECT_NEAR(v.value, c.atEnd, 1e-5f);
        EXPECT_EQ(steps, 3);
        EXPECT_FALSE(tween->IsActive());
    }
}

TEST_F(ValueTweenTests, YoyoWithAnEvenLoopCountEndsBackAtTheStart) {
    Value v;
    v.value = 5.0f;
    v.To(9.0f, 1.0f)->SetLoops(2, LoopType::Yoyo).SetEase(Ease::OutQuad);
    Step(1.5f);
    // Halfway back the eased position is again OutQuad(0.5) = 0.75, giving 8. An ease started
    // afresh for the way back would give 6.
    EXPECT_FLOAT_EQ(v.value, 5.0f + 4.0f * 0.75f);  // the way back mirrors the way out
    Step(0.5f);
    EXPECT_FLOAT_EQ(v.value, 5.0f);
}

TEST_F(ValueTweenTests, EndlessLoopsNeverComplete) {
    Value v;
    int steps = 0, completes = 0;
    auto tween = v.To(1.0f, 0.5f);
    tween->SetLoops(-1).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    Step(0.1f, 52);  // 5.2 s: ten whole loops and a bit
    EXPECT_TRUE(tween->IsActive());
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(completes, 0);
    // 5.2 s over loops of 0.5 s is 10.4 loops, so the value is 0.4. The wider tolerance allows for
    // rounding over 52 summed steps.
    EXPECT_NEAR(v.value, 0.4f, 1e-3f);
    tween->Complete();  // no end to jump to
    EXPECT_TRUE(tween->IsActive());
}

TEST_F(ValueTweenTests, OneLargeStepAnnouncesEveryLoopItCrosses) {
    Value v;
    int steps = 0;
    v.To(1.0f, 0.1f)->SetLoops(5).OnStepComplete([&] { ++steps; });
    // The five loops last 0.5 s together, yet one step covers 10 s. OnStepComplete has to run once
    // for each of the five loops, neither once for the step nor for time beyond the end.
    Step(10.0f);
    EXPECT_EQ(steps, 5);
    EXPECT_FLOAT_EQ(v.value, 1.0f);
}

TEST_F(ValueTweenTests, ZeroDurationJumpsToTheEndOnItsFirstUpdate) {
    Value v;
    bool completed = false;
    v.To(4.0f, 0.0f)->OnComplete([&] { completed = true; });
    EXPECT_EQ(v.writes, 0);
    // No time passes, but a tween without duration is at its end as soon as it is updated.
    // Creation alone writes nothing.
    Step(0.0f);
    EXPECT_FLOAT_EQ(v.value, 4.0f);
    EXPECT_TRUE(completed);
}

TEST_F(ValueTweenTests, BadArgumentsAreRejected) {
    Value v;
    // Missing functions are refused when the tween is made, so the error appears at the faulty
    // call and not during a later update.
    EXPECT_THROW(Tween::To<float>(nullptr, v.Setter(), 1.0f, 1.0f), InvalidArgumentError);
    EXPECT_THROW(Tween::To<float>(v.Getter(), nullptr, 1.0f, 1.0f), InvalidArgumentError);
    // Negative times are refused, while a duration of zero is valid.
    EXPECT_THROW(v.To(1.0f, -1.0f), InvalidArgumentError);
    EXPECT_THROW(v.To(1.0f, 1.0f)->SetDelay(-0.5f), InvalidArgumentError);
}

// A plain TEST, because the fixture's constructor would make an engine current, and this case
// depends on there being none.
TEST(ValueTweenWithoutEngineTests, MakingATweenWithNoCurrentEngineFails) {
    TweenEngine::SetCurrent(nullptr);
    Value v;
    EXPECT_THROW(v.To(1.0f, 1.0f), NullReferenceError);
    EXPECT_THROW(Sequence::Create(), NullReferenceError);
}
