/*
 * Pins down the easing curves as pure functions of time: exact values at known points, then
 * properties that hold for whole groups of curves. AllEases drives the checks that apply to every
 * listed curve, the endpoints and the names, while Families ties the In, Out and InOut forms
 * together for the symmetry checks. Curves that overshoot are tested apart from those that must
 * only rise. There is no shared state, so the tests can run in any order.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"

using Engine::Ease;
using Engine::EvaluateEase;

namespace {

// Walks the enum by number, which relies on Linear being first, InOutBounce last and no gaps
// between them. A curve added after InOutBounce would be missed here until the bound is moved.
std::vector<Ease> AllEases() {
    std::vector<Ease> eases;
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i)
        eases.push_back(static_cast<Ease>(i));
    return eases;
}

// In, Out and InOut variants of one curve family.
struct Family {
    Ease in, out, inOut;
};

// The entries fill the struct by position, so the order in, out, inOut matters. Linear is absent
// because it has no variants.
const std::vector<Family> Families = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},          {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},       {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},       {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},          {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}, {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

}  // namespace

TEST(EaseTests, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease ease : AllEases()) {
        SCOPED_TRACE(std::string(Engine::EaseName(ease)));
        EXPECT_FLOAT_EQ(EvaluateEase(ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(EvaluateEase(ease, 1.0f), 1.0f);
        // Continuous at the ends: no jump just inside them.
        EXPECT_NEAR(EvaluateEase(ease, 1e-5f), 0.0f, 0.01f);
        // The tolerance has to allow for steep curves. OutCirc, for example, has already risen to
        // about 0.0045 at t = 0.00001.
        EXPECT_NEAR(EvaluateEase(ease, 1.0f - 1e-5f), 1.0f, 0.01f);
    }
}

TEST(EaseTests, MidpointsOfTheClassicCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and InExpo at
    // 0.5 is 2^(10 * -0.5) = 0.03125. OutBounce at 0.5 is on its second arc: 0.75 + 7.5625 * (0.5
    // - 1.5 / 2.75)^2 = 0.765625.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first bounce touches the end value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTests, OutIsInMirroredAndInOutPassesTheMiddle) {
    for (const Family& family : Families) {
        SCOPED_TRACE(std::string(Engine::EaseName(family.in)));
        // Samples 0.05 to 0.95, since the ends have their own test. For Quad at 0.25 the mirror
        // gives 1 - 0.75^2 = 0.4375.
        for (float t = 0.05f; t < 1.0f; t += 0.1f)
            EXPECT_NEAR(EvaluateEase(family.out, t), 1.0f - EvaluateEase(family.in, 1.0f - t), 1e-4f) << "t=" << t;
        EXPECT_NEAR(EvaluateEase(family.inOut, 0.5f), 0.5f, 1e-4f);
        // The first half of InOut is In squeezed into half the time and half the change
        // (Back and Elastic use a stronger overshoot and a longer period for InOut).
        if (family.in != Ease::InBack && family.in != Ease::InElastic) {
            // Time 0.2 is 0.4 of the first half. For Quad, In(0.4) / 2 = 0.08, the same as 2 *
            // 0.2^2.
            EXPECT_NEAR(EvaluateEase(family.inOut, 0.2f), EvaluateEase(family.in, 0.4f) / 2.0f, 1e-4f);
        }
    }
}

TEST(EaseTests, BackAndElasticLeaveTheUnitRange) {
    // The extremes start at 0, so backMin only goes negative if the curve really dips below its
    // start.
    float backMin = 0.0f, backMax = 0.0f, elasticMax = 0.0f;
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        backMin = std::min(backMin, EvaluateEase(Ease::InBack, t));
        backMax = std::max(backMax, EvaluateEase(Ease::OutBack, t));
        elasticMax = std::max(elasticMax, EvaluateEase(Ease::OutElastic, t));
    }
    EXPECT_LT(backMin, -0.05f);   // winds up below the start (about -10%)
    EXPECT_GT(backMax, 1.05f);    // overshoots the end (about +10%)
    EXPECT_GT(elasticMax, 1.1f);  // springs past the end
    // The two fixed samples mirror each other: OutBack at 0.7 is 1 minus InBack at 0.3.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f);
}

TEST(EaseTests, PolynomialAndSineCurvesRiseMonotonically) {
    // Back, Elastic and Bounce are left out because they move backwards on their way.
    for (Ease ease : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                      Ease::InOutCubic, Ease::OutQuint, Ease::InOutExpo, Ease::InOutCirc}) {
        SCOPED_TRACE(std::string(Engine::EaseName(ease)));
        float previous = 0.0f;
        for (float t = 0.01f; t <= 1.0f; t += 0.01f) {
            const float now = EvaluateEase(ease, t);
            // Equal neighbours are accepted, so a stretch too flat for float to show a rise does
            // not fail. Only a drop does.
            EXPECT_GE(now, previous);
            previous = now;
        }
    }
}

TEST(EaseTests, NamesRoundTripAndUnknownNamesAreRejected) {
    for (Ease ease : AllEases()) EXPECT_EQ(Engine::EaseFromName(Engine::EaseName(ease)), ease);
    EXPECT_EQ(Engine::EaseName(Ease::OutBack), "OutBack");
    // The same word with capitals is a real curve, so this shows that the lookup is
    // case-sensitive.
    EXPECT_THROW(Engine::EaseFromName("outback"), Engine::InvalidArgumentError);
    EXPECT_THROW(Engine::EaseFromName("Flash"), Engine::InvalidArgumentError);
}
