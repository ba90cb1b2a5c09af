// Shape, arc-length mapping and queries of the track curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/spline/TrackSpline.h"

using namespace Engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Length of the curve between two percents, measured independently of how the spline maps
// percent to parameter: the polyline through many evaluated points in between.
double ArcBetween(const TrackSpline& s, double from, double to, int steps = 400) {
    // Straight chords can only cut corners, so the sum comes out slightly below the true arc.
    // Callers therefore compare with a tolerance, and more steps bring it closer.
    double total = 0.0;
    glm::vec3 prev = s.Evaluate(from);
    for (int i = 1; i <= steps; ++i) {
        const glm::vec3 p = s.Evaluate(from + (to - from) * i / steps);
        total += glm::length(p - prev);
        prev = p;
    }
    return total;
}

// Curved, with neighbouring points 0.3 to 8 units apart, so equal parameter steps would be
// wildly unequal in distance.
const std::vector<glm::vec3> kUnevenCurve{{0, 0, 0}, {0.3f, 0, 0.2f}, {1, 0, 3}, {6, 1, 4},
                                          {6.4f, 1, 4.3f}, {8, 0, 12}, {2, -1, 13}};

class TrackSplineTests : public ::testing::Test {
protected:
    // Each call makes a separate game object, so one test can hold several tracks. The returned
    // reference belongs to that object.
    TrackSpline& MakeTrack(const std::vector<glm::vec3>& points) {
        auto& go = GameObject::Create("Track");
        auto& s = go.AddComponent<TrackSpline>();
        s.points = points;
        return s;
    }
    Runtime rt;
};

}  // namespace

TEST_F(TrackSplineTests, TenthsOfPercentCoverEqualArcLengthOnAnUnevenCurve) {
    auto& s = MakeTrack(kUnevenCurve);
    const double length = s.length();
    // The straight lines between the points already add up to about 23 units, so a curve through
    // all of them cannot be shorter than 20. This stops the relative tolerances below from passing
    // on a length near zero.
    ASSERT_GT(length, 20.0);
    double sum = 0.0;
    for (int k = 0; k < 10; ++k) {
        const double arc = ArcBetween(s, 0.1 * k, 0.1 * (k + 1));
        // The tolerance is 0.2% of the whole length, which is 2% of one tenth.
        EXPECT_NEAR(arc, length / 10.0, length * 0.002) << "tenth " << k;
        sum += arc;
    }
    // The ten tolerances above could add up to 2% of the length. The sum is held to 0.2%, which
    // checks length() itself against the independent measurement.
    EXPECT_NEAR(sum, length, length * 0.002);
}

TEST_F(TrackSplineTests, EqualPercentStepsAreEqualDistancesOnAnUnevenlySpacedLine) {
    // Collinear points at uneven spacing: the curve is the straight line, so chord == arc.
    auto& s = MakeTrack({{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 7}, {0, 0, 7.5f}, {0, 0, 10}});
    EXPECT_NEAR(s.length(), 10.0, 1e-3);
    // With percent spread evenly over the four segments, 0.5 would fall on the third point at z =
    // 7. Measured by distance it is z = 5, so k tenths must give z = k.
    for (int k = 0; k <= 10; ++k) {
        ExpectNear(s.Evaluate(0.1 * k), {0, 0, static_cast<float>(k)}, 2e-3f);
    }
}

TEST_F(TrackSplineTests, StartsAtFirstEndsAtLastAndPassesThroughEveryPoint) {
    auto& s = MakeTrack(kUnevenCurve);
    ExpectNear(s.Evaluate(0.0), kUnevenCurve.front());
    ExpectNear(s.Evaluate(1.0), kUnevenCurve.back());
    ExpectNear(s.Evaluate(-3.0), kUnevenCurve.front());  // clamped
    ExpectNear(s.Evaluate(7.0), kUnevenCurve.back());
    // Starts below 0 so that the first point, which projects to percent 0, passes the strict
    // comparison too.
    double previousPercent = -1.0;
    for (const glm::vec3& p : kUnevenCurve) {
        // Goes from a point to a percent and back to a point, which shows that the curve runs
        // through the control points and not merely near them.
        const double percent = s.Project(p);
        ExpectNear(s.Evaluate(percent), p, 2e-3f);
        EXPECT_GT(percent, previousPercent);  // points are met in order
        previousPercent = percent;
    }
}

TEST_F(TrackSplineTests, DirectionIsTheUnitTangent) {
    auto& s = MakeTrack(kUnevenCurve);
    const double h = 1e-4;
    for (double p : {0.0, 0.05, 0.23, 0.5, 0.61, 0.87, 1.0}) {
        // The window is cut off at the ends of the track: at 0.0 it spans 0 to 0.0001, so the
        // chord becomes one-sided instead of sampling clamped points.
        const double lo = std::max(0.0, p - h), hi = std::min(1.0, p + h);
        const glm::vec3 chord = glm::normalize(s.Evaluate(hi) - s.Evaluate(lo));
        const glm::vec3 dir = s.EvaluateDirection(p);
        EXPECT_NEAR(glm::length(dir), 1.0f, 1e-5f);
        // A dot product of 0.9995 between unit vectors allows an angle of about 1.8 degrees, which
        // leaves room for rounding in such a short chord.
        EXPECT_GT(glm::dot(dir, chord), 0.9995f) << "at " << p;
        EXPECT_NEAR(glm::dot(s.EvaluateUp(p), dir), 0.0f, 1e-5f);
    }
}

TEST_F(TrackSplineTests, PointsAreInTheTrackObjectsLocalSpace) {
    auto& s = MakeTrack({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
    // Measured before the transform is changed, to have the unscaled length for comparison.
    const double localLength = s.length();
    Transform& t = s.transform();
    t.SetPosition({100, 2, -7});
    t.SetEulerAngles({0, 90, 0});  // +Z turns to +X
    t.SetLocalScale(glm::vec3(2.0f));
    ExpectNear(s.Evaluate(0.0), {100, 2, -7}, 1e-3f);
    // The last point is 10 along local Z. Scale makes it 20 and the turn points it along +X, so x
    // is 100 + 20.
    ExpectNear(s.Evaluate(1.0), {120, 2, -7}, 1e-3f);
    // The scale of 2 must not show up here: a direction stays one unit long.
    ExpectNear(s.EvaluateDirection(0.5), {1, 0, 0}, 1e-4f);
    EXPECT_NEAR(s.length(), 2.0 * localLength, 1e-3);
    // The query point is in world space, 38 units above the track. Its nearest point is x = 110,
    // which is 10 of the 20 units.
    EXPECT_NEAR(s.Project({110, 40, -7}), 0.5, 1e-3);
}

TEST_F(TrackSplineTests, EditingPointsRebuildsTheTable) {
    auto& s = MakeTrack({{0, 0, 0}, {0, 0, 10}});
    // Reading the length now makes the spline work out its table before the edits, so an outdated
    // one would be noticed below.
    EXPECT_NEAR(s.length(), 10.0, 1e-4);
    // The public vector is changed with no call to tell the spline, so it has to notice the edit
    // on the next query.
    s.points.push_back({0, 0, 30});
    EXPECT_NEAR(s.length(), 30.0, 1e-3);
    // Half of 30 units is 15. A table left from the two-point track would not lead there.
    ExpectNear(s.Evaluate(0.5), {0, 0, 15}, 2e-3f);
    s.SetPoints({{0, 0, 0}, {4, 0, 0}});
    EXPECT_NEAR(s.length(), 4.0, 1e-4);
    ExpectNear(s.EvaluateDirection(0.3), {1, 0, 0});
}

TEST_F(TrackSplineTests, ProjectFindsTheNearestPercent) {
    auto& s = MakeTrack({{0, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(s.Project({5, 3, 0}), 0.5, 1e-4);
    EXPECT_NEAR(s.Project({2.5f, 0, -1}), 0.25, 1e-4);
    // Points beyond the ends give exactly 0 or 1, hence the exact comparison.
    EXPECT_DOUBLE_EQ(s.Project({-4, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(s.Project({40, 1, 0}), 1.0);
    auto& curve = MakeTrack(kUnevenCurve);
    for (double p : {0.1, 0.42, 0.77}) EXPECT_NEAR(curve.Project(curve.Evaluate(p)), p, 1e-4);
}

// The distance is a fraction of the track length and not units, so the expected percent does not
// depend on how long the curve turns out to be.
struct TravelCase {
    double from;
    double distance;
    SplineDirection direction;
    double expected;
};

class TrackSplineTravelTests : public TrackSplineTests, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(TrackSplineTravelTests, MovesByDistanceAndStopsAtTheEnds) {
    auto& s = MakeTrack({{0, 0, 0}, {0, 1, 3}, {0, 0, 8}});
    const TravelCase& c = GetParam();
    const double target = s.Travel(c.from, c.distance * s.length(), c.direction);
    EXPECT_NEAR(target, c.expected, 1e-9);
}

// The third and fourth rows ask for more track than is left and stop at the end. In the last row a
// negative distance turns Forward around: 0.5 - 0.1 = 0.4.
INSTANTIATE_TEST_SUITE_P(Cases, TrackSplineTravelTests,
                         ::testing::Values(TravelCase{0.2, 0.25, SplineDirection::Forward, 0.45},
                                           TravelCase{0.7, 0.25, SplineDirection::Backward, 0.45},
                                           TravelCase{0.9, 0.5, SplineDirection::Forward, 1.0},
                                           TravelCase{0.1, 0.5, SplineDirection::Backward, 0.0},
                                           TravelCase{0.5, -0.1, SplineDirection::Forward, 0.4}));

TEST_F(TrackSplineTests, DegenerateShapesGiveSteadyAnswers) {
    auto& empty = MakeTrack({});
    empty.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(empty.length(), 0.0);
    // With no points, the object's own position is the answer at any percent.
    ExpectNear(empty.Evaluate(0.5), {1, 2, 3});
    // A track without length cannot turn a distance into a percent, so the start value comes back
    // unchanged.
    EXPECT_EQ(empty.Travel(0.3, 5.0), 0.3);

    auto& single = MakeTrack({{4, 0, 0}});
    ExpectNear(single.Evaluate(0.7), {4, 0, 0});
    EXPECT_EQ(single.Project({9, 9, 9}), 0.0);

    // Repeated points are dropped, not turned into division by zero.
    auto& repeated = MakeTrack({{0, 0, 0}, {0, 0, 0}, {0, 0, 6}, {0, 0, 6}});
    // Each doubled point counts once, so four points leave two distinct ones and a single segment.
    EXPECT_EQ(repeated.segmentCount(), 1);
    EXPECT_NEAR(repeated.length(), 6.0, 1e-4);
    ExpectNear(repeated.Evaluate(0.5), {0, 0, 3}, 1e-3f);
    // Percent 0 lies on the doubled first point, where a tangent between equal points would have
    // zero length and normalizing it would give NaN.
    EXPECT_FALSE(std::isnan(repeated.EvaluateDirection(0.0).x));
}
