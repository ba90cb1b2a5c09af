/*
 * Builds a smooth curve through the control points and answers queries about it by fraction of its
 * length. Build turns the points into four-point segments and samples them into parallel tables of
 * curve parameter, distance so far and world position. A query first calls EnsureBuilt, converts
 * percent to distance, finds the parameter through ParamAtDistance and evaluates the exact curve
 * there. Segments stay in local space while distances are measured in world space, so the cache
 * depends on both the points and the object's transform.
 */
#include "engine/spline/TrackSpline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"

namespace Engine {

namespace {
// Squared distance: points within 1e-6 local units of each other count as one.
constexpr double kDuplicateDistanceSq = 1e-12;

double Clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

void TrackSpline::Rebuild() {
    built_ = false;
    EnsureBuilt();
}

// Compares the whole point list on each query, which is what lets callers edit points without
// telling the track. Const queries may write the mutable cache here, so queries from several
// threads need outside locking.
void TrackSpline::EnsureBuilt() const {
    const std::uint64_t version = transform().worldVersion();
    if (built_ && version == builtVersion_ && points == builtPoints_) return;
    Build();
    built_ = true;
    builtVersion_ = version;
    builtPoints_ = points;
}

void TrackSpline::Build() const {
    segments_.clear();
    sampleParam_.clear();
    sampleDistance_.clear();
    sampleWorld_.clear();
    hasSinglePoint_ = false;

    std::vector<glm::dvec3> clean;
    clean.reserve(points.size());
    for (const glm::vec3& p : points) {
        const glm::dvec3 d(p);
        // A repeated point would give two equal knots, and EvaluateCurve divides by knot
        // differences. Only neighbours are compared, so a closed track may end on its first point.
        if (clean.empty() || glm::dot(d - clean.back(), d - clean.back()) > kDuplicateDistanceSq) clean.push_back(d);
    }
    const glm::mat4& toWorld = transform().localToWorldMatrix();
    // One point leaves segments_ empty but fills one table row, so position queries return that
    // point while directions fall back to the object's axes.
    if (clean.size() == 1) {
        hasSinglePoint_ = true;
        singlePoint_ = clean[0];
        sampleParam_.push_back(0.0);
        sampleDistance_.push_back(0.0);
        sampleWorld_.push_back(glm::vec3(toWorld * glm::vec4(glm::vec3(clean[0]), 1.0f)));
        return;
    }
    if (clean.empty()) return;

    // Mirrored phantom points at both ends make the first and last pieces start along the
    // line to their neighbour instead of curling.
    const size_t n = clean.size();
    std::vector<glm::dvec3> ext;
    ext.reserve(n + 2);
    // For points at z = 0 and z = 10 the phantoms lie at z = -10 and z = 20.
    ext.push_back(2.0 * clean[0] - clean[1]);
    ext.insert(ext.end(), clean.begin(), clean.end());
    ext.push_back(2.0 * clean[n - 1] - clean[n - 2]);

    // Segment i draws the stretch from clean[i] to clean[i + 1], its p[1] and p[2]; p[0] and p[3]
    // only shape the bend.
    for (size_t i = 0; i + 1 < n; ++i) {
        Segment seg;
        seg.t[0] = 0.0;
        for (int k = 0; k < 4; ++k) seg.p[k] = ext[i + k];
        // Chords of 4, 9 and 4 give knots 0, 2, 5 and 7.
        for (int k = 1; k < 4; ++k) {
            // Centripetal knots: square root of the chord length.
            seg.t[k] = seg.t[k - 1] + std::sqrt(glm::length(seg.p[k] - seg.p[k - 1]));
        }
        segments_.push_back(seg);
    }

    const int pieces = static_cast<int>(segments_.size());
    sampleParam_.reserve(pieces * SamplesPerSegment + 1);
    double total = 0.0;
    glm::dvec3 previous{0.0};
    for (int s = 0; s < pieces; ++s) {
        // Later segments skip j = 0 because it repeats the previous segment's end. Two segments
        // thus give 2 * 64 + 1 = 129 rows with strictly rising parameters.
        for (int j = (s == 0 ? 0 : 1); j <= SamplesPerSegment; ++j) {
            const double param = s + static_cast<double>(j) / SamplesPerSegment;
            // Transformed before measuring, so the object's scale counts toward the length.
            const glm::dvec3 world = glm::dvec3(glm::dmat4(toWorld) * glm::dvec4(CurveAt(param), 1.0));
            if (!sampleParam_.empty()) total += glm::length(world - previous);
            previous = world;
            sampleParam_.push_back(param);
            sampleDistance_.push_back(total);
            sampleWorld_.push_back(glm::vec3(world));
        }
    }
}

TrackSpline::CurvePoint TrackSpline::EvaluateCurve(double param) const {
    if (segments_.empty()) return {hasSinglePoint_ ? singlePoint_ : glm::dvec3(0.0), glm::dvec3(0.0)};
    const int last = static_cast<int>(segments_.size()) - 1;
    // The end parameter equals the segment count; clamping to the last segment turns it into u = 1
    // there instead of reading past the array.
    const int s = std::clamp(static_cast<int>(std::floor(param)), 0, last);
    const double u = std::clamp(param - s, 0.0, 1.0);
    const Segment& g = segments_[s];
    const glm::dvec3 *P = g.p;
    const double *T = g.t;
    // The curve proper covers only the middle knot interval, so u = 0 gives P[1] and u = 1 gives
    // P[2].
    const double t = T[1] + (T[2] - T[1]) * u;
    // Barry and Goldman's pyramid of linear blends, differentiated level by level.
    const glm::dvec3 a1 = ((T[1] - t) * P[0] + (t - T[0]) * P[1]) / (T[1] - T[0]);
    const glm::dvec3 a2 = ((T[2] - t) * P[1] + (t - T[1]) * P[2]) / (T[2] - T[1]);
    const glm::dvec3 a3 = ((T[3] - t) * P[2] + (t - T[2]) * P[3]) / (T[3] - T[2]);
    const glm::dvec3 da1 = (P[1] - P[0]) / (T[1] - T[0]);
    const glm::dvec3 da2 = (P[2] - P[1]) / (T[2] - T[1]);
    const glm::dvec3 da3 = (P[3] - P[2]) / (T[3] - T[2]);
    const glm::dvec3 b1 = ((T[2] - t) * a1 + (t - T[0]) * a2) / (T[2] - T[0]);
    const glm::dvec3 b2 = ((T[3] - t) * a2 + (t - T[1]) * a3) / (T[3] - T[1]);
    // Product rule: the first term comes from the changing blend weights, the second from the
    // changing points being blended.
    const glm::dvec3 db1 = (a2 - a1) / (T[2] - T[0]) + ((T[2] - t) * da1 + (t - T[0]) * da2) / (T[2] - T[0]);
    const glm::dvec3 db2 = (a3 - a2) / (T[3] - T[1]) + ((T[3] - t) * da2 + (t - T[1]) * da3) / (T[3] - T[1]);
    return {((T[2] - t) * b1 + (t - T[1]) * b2) / (T[2] - T[1]),
            (b2 - b1) / (T[2] - T[1]) + ((T[2] - t) * db1 + (t - T[1]) * db2) / (T[2] - T[1])};
}

glm::dvec3 TrackSpline::CurveAt(double param) const { return EvaluateCurve(param).position; }

glm::dvec3 TrackSpline::DerivativeAt(double param) const { return EvaluateCurve(param).derivative; }

// Inverts the distance table by binary search and linear interpolation. With distances 0, 2, 5 at
// parameters 0, 1/64, 2/64, distance 3 lands in the second interval with f = 1/3 and returns 1/48.
double TrackSpline::ParamAtDistance(double distance) const {
    if (sampleDistance_.size() < 2) return 0.0;
    const double total = sampleDistance_.back();
    distance = std::clamp(distance, 0.0, total);
    const auto it = std::upper_bound(sampleDistance_.begin(), sampleDistance_.end(), distance);
    if (it == sampleDistance_.begin()) return sampleParam_.front();
    // At the full length no entry is greater, so the search runs off the end and the last
    // parameter is the answer.
    if (it == sampleDistance_.end()) return sampleParam_.back();
    const size_t k = static_cast<size_t>(it - sampleDistance_.begin());
    const double span = sampleDistance_[k] - sampleDistance_[k - 1];
    const double f = span > 0.0 ? (distance - sampleDistance_[k - 1]) / span : 0.0;
    return sampleParam_[k - 1] + (sampleParam_[k] - sampleParam_[k - 1]) * f;
}

glm::vec3 TrackSpline::WorldDirectionAt(double param) const {
    // Keeps only rotation and scale, since a direction must not pick up the object's translation.
    const glm::mat3 linear(transform().localToWorldMatrix());
    glm::dvec3 d = glm::dmat3(linear) * DerivativeAt(param);
    if (glm::dot(d, d) < 1e-18 && sampleWorld_.size() >= 2) {
        // Degenerate tangent: fall back to the chord of the table around this point.
        const double clamped = std::clamp(param, 0.0, sampleParam_.back());
        const auto it = std::lower_bound(sampleParam_.begin(), sampleParam_.end(), clamped);
        // At least 1, so that entry k - 1 exists even at the start of the track.
        size_t k = std::clamp<size_t>(static_cast<size_t>(it - sampleParam_.begin()), 1, sampleWorld_.size() - 1);
        d = glm::dvec3(sampleWorld_[k] - sampleWorld_[k - 1]);
    }
    // Normalising a near-zero vector would produce NaN, so the object's own forward stands in.
    if (glm::dot(d, d) < 1e-18) return transform().forward();
    return glm::vec3(glm::normalize(d));
}

// Removes from the object's up the part that lies along the track. For up (0, 1, 0) and forward
// (0, 0.6, 0.8) that leaves (0, 0.64, -0.48), normalised to (0, 0.8, -0.6). Expects forward to be
// of unit length.
glm::vec3 TrackSpline::UpFor(const glm::vec3& forward) const {
    glm::vec3 up = transform().up();
    up -= glm::dot(up, forward) * forward;
    if (glm::dot(up, up) < 1e-10f) {
        // Track runs straight along the object's up: lean on its forward instead.
        up = -transform().forward();
        up -= glm::dot(up, forward) * forward;
    }
    return glm::normalize(up);
}

glm::vec3 TrackSpline::Evaluate(double percent) const {
    EnsureBuilt();
    if (sampleWorld_.empty()) return transform().position();
    if (sampleWorld_.size() == 1) return sampleWorld_[0];
    const double param = ParamAtDistance(Clamp01(percent) * sampleDistance_.back());
    return glm::vec3(glm::dmat4(transform().localToWorldMatrix()) * glm::dvec4(CurveAt(param), 1.0));
}

glm::vec3 TrackSpline::EvaluateDirection(double percent) const {
    EnsureBuilt();
    if (segments_.empty()) return transform().forward();
    return WorldDirectionAt(ParamAtDistance(Clamp01(percent) * sampleDistance_.back()));
}

glm::vec3 TrackSpline::EvaluateUp(double percent) const { return UpFor(EvaluateDirection(percent)); }

// Looks the parameter up once and uses it for both position and tangent, so the two belong to the
// same point. Percent 0.25 on a track of length 40 means distance 10.
SplineSample TrackSpline::EvaluateSample(double percent) const {
    EnsureBuilt();
    SplineSample sample;
    sample.percent = Clamp01(percent);
    if (segments_.empty()) {
        sample.position = sampleWorld_.empty() ? transform().position() : sampleWorld_[0];
        sample.forward = transform().forward();
    } else {
        const double param = ParamAtDistance(sample.percent * sampleDistance_.back());
        sample.position =
            glm::vec3(glm::dmat4(transform().localToWorldMatrix()) * glm::dvec4(CurveAt(param), 1.0));
        sample.forward = WorldDirectionAt(param);
    }
    sample.up = UpFor(sample.forward);
    return sample;
}

// Sum of the chords between table samples. Percent lookups and Travel divide by or scale with this
// same total, which keeps them consistent with each other.
double TrackSpline::length() const {
    EnsureBuilt();
    return sampleDistance_.empty() ? 0.0 : sampleDistance_.back();
}

int TrackSpline::segmentCount() const {
    EnsureBuilt();
    return static_cast<int>(segments_.size());
}

double TrackSpline::Project(const glm::vec3& worldPoint) const {
    EnsureBuilt();
    const double total = length();
    if (sampleWorld_.size() < 2 || total <= 0.0) return 0.0;
    // Nearest point on the fine polyline of the table; its distance gives the percent.
    double bestDistSq = std::numeric_limits<double>::max();
    double bestAlong = 0.0;
    const glm::dvec3 q(worldPoint);
    // Scans the whole table, so the cost grows with 64 steps per segment.
    for (size_t k = 1; k < sampleWorld_.size(); ++k) {
        const glm::dvec3 a(sampleWorld_[k - 1]);
        const glm::dvec3 ab = glm::dvec3(sampleWorld_[k]) - a;
        const double lenSq = glm::dot(ab, ab);
        const double f = lenSq > 0.0 ? std::clamp(glm::dot(q - a, ab) / lenSq, 0.0, 1.0) : 0.0;
        const glm::dvec3 c = a + ab * f;
        const double dSq = glm::dot(q - c, q - c);
        // Strictly less, so on a tie the stretch nearest the start wins, as where a closed track
        // meets itself.
        if (dSq < bestDistSq) {
            bestDistSq = dSq;
            bestAlong = sampleDistance_[k - 1] + (sampleDistance_[k] - sampleDistance_[k - 1]) * f;
        }
    }
    return Clamp01(bestAlong / total);
}

// On a length of 40, moving 10 from 0.5 gives 0.75 forward or 0.25 backward, and moving 30 forward
// stops at 1. A track without length returns the starting percent rather than dividing by zero.
double TrackSpline::Travel(double fromPercent, double distance, SplineDirection direction) const {
    const double total = length();
    const double from = Clamp01(fromPercent);
    if (total <= 0.0) return from;
    const double step = distance / total;
    return Clamp01(direction == SplineDirection::Forward ? from + step : from - step);
}

}  // namespace Engine
