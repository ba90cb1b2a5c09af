#pragma once
// The track a level's player rides: a smooth curve through control points given in the
// owning object's local space (so a level can be placed anywhere), measured by arc length
// so that percent 0..1 maps uniformly onto distance along it. Carries the track's trigger
// groups. Owned by its GameObject (the level's track object); followers keep a Ref.
//
// The curve is a centripetal Catmull-Rom spline: it passes through every point, never
// forms cusps or loops inside a segment, and keeps tight corners tight. The arc-length
// table is rebuilt on the first query after the points or the object's placement change.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/spline/SplineSample.h"
#include "engine/spline/SplineTriggerGroup.h"

namespace Engine {

class TrackSpline : public Component {
public:
    /// Samples per curve segment in the arc-length table.
    static constexpr int SamplesPerSegment = 64;

    std::string TypeName() const override { return "TrackSpline"; }

    // Shape
    /// Control points in the object's local space, in riding order. Edit freely: the table
    /// follows on the next query. Consecutive duplicates are ignored.
    std::vector<glm::vec3> points;
    void SetPoints(std::vector<glm::vec3> newPoints) { points = std::move(newPoints); }
    /// Forces the table to be rebuilt now (otherwise done lazily on the next query).
    void Rebuild();

    // Triggers
    /// Trigger groups; a level keeps its stage triggers in the first.
    std::vector<SplineTriggerGroup> triggerGroups;

    // Queries (percent is clamped to 0..1)
    /// World position at `percent` of the length.
    glm::vec3 Evaluate(double percent) const;
    /// Unit world tangent at `percent`, toward increasing percent.
    glm::vec3 EvaluateDirection(double percent) const;
    /// Unit world up at `percent`: the object's up, made perpendicular to the tangent.
    glm::vec3 EvaluateUp(double percent) const;
    /// Position, tangent and up at once.
    SplineSample EvaluateSample(double percent) const;
    /// Length of the curve in world units.
    double length() const;
    /// Percent of the point on the curve nearest to `worldPoint`.
    double Project(const glm::vec3& worldPoint) const;
    /// Percent reached by moving `distance` world units from `fromPercent` (clamped to the ends).
    double Travel(double fromPercent, double distance, SplineDirection direction = SplineDirection::Forward) const;
    /// Number of curve pieces, one between each pair of neighbouring distinct points.
    int segmentCount() const;

private:
    struct Segment {
        glm::dvec3 p[4];
        double t[4];
    };

    void EnsureBuilt() const;
    void Build() const;
    /// Curve parameter (segment index + fraction) at a distance along the curve.
    double ParamAtDistance(double distance) const;
    /// Position and derivative (per unit of param) of the curve at a segment parameter.
    struct CurvePoint {
        glm::dvec3 position;
        glm::dvec3 derivative;
    };
    CurvePoint EvaluateCurve(double param) const;
    glm::dvec3 CurveAt(double param) const;
    glm::dvec3 DerivativeAt(double param) const;
    glm::vec3 WorldDirectionAt(double param) const;
    glm::vec3 UpFor(const glm::vec3& forward) const;

    // Cache, rebuilt when the points or the world placement change.
    mutable bool built_ = false;
    mutable std::vector<glm::vec3> builtPoints_;
    mutable std::uint64_t builtVersion_ = 0;
    mutable std::vector<Segment> segments_;
    mutable std::vector<double> sampleParam_;
    mutable std::vector<double> sampleDistance_;
    mutable std::vector<glm::vec3> sampleWorld_;
    mutable glm::dvec3 singlePoint_{0.0};
    mutable bool hasSinglePoint_ = false;
};

}  // namespace Engine
