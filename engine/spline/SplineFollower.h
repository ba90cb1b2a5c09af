#pragma once
// Moves its object along a TrackSpline at a set speed, facing along the track, and tells
// listeners about the triggers it crosses and about reaching the end. The player rides
// the level's track with one. Owned by its GameObject; the spline is only referenced (a
// destroyed or missing spline makes the follower idle).
//
// Advanced in Update by Time::deltaTime() × followSpeed. Triggers crossed during one frame
// fire in the order they are passed (ascending percent riding forward, descending riding
// backward), before the end notification of that frame.
#include <glm/glm.hpp>

#include "engine/core/Signal.h"
#include "engine/spline/SplineSample.h"
#include "engine/spline/SplineUser.h"

namespace Engine {

/// What a follower does at the ends of its track.
enum class SplineWrapMode {
    /// Stop at the end and stay there.
    Default,
};

class SplineFollower : public SplineUser {
public:
    SplineFollower() = default;
    std::string TypeName() const override { return "SplineFollower"; }

    // Settings
    /// World units per second along the track; negative rides toward the start.
    float followSpeed = 1.0f;
    /// Whether Update moves the follower; off leaves it where it is.
    bool follow = true;
    /// Where a follower that nobody placed starts (applied in Start).
    double startPercent = 0.0;
    SplineWrapMode wrapMode = SplineWrapMode::Default;
    /// Offset of the object from the track: x along the track's right, y along its up.
    glm::vec2 motionOffset{0.0f};
    /// Extra rotation (Euler degrees) applied after facing along the track.
    glm::vec3 rotationOffset{0.0f};
    /// Whether the object's position and rotation are written.
    bool applyPosition = true;
    bool applyRotation = true;

    // Notifications
    /// Called once each time riding reaches an end: with 1 riding forward, 0 riding
    /// backward; in the order connected, a listener's exception logged and ending only it.
    Signal<double> onEndReached{SignalOrder::OldestFirst};

    // State
    /// The track sample at the current percent (before motionOffset).
    const SplineSample& result = result_;
    double GetPercent() const override { return result_.percent; }
    /// Places the follower at `percent` (clamped to 0..1) at once; fires no trigger and no
    /// end notification.
    void SetPercent(double percent);
    /// Binds to another track (or none) and places the follower on it at its current
    /// percent, firing nothing.
    void SetSpline(TrackSpline* newSpline) override;
    /// Rebuilds the track's table now and re-places the follower at its current percent.
    void RebuildImmediate();
    /// Direction of riding, from the sign of followSpeed.
    SplineDirection direction() const {
        return followSpeed < 0.0f ? SplineDirection::Backward : SplineDirection::Forward;
    }

    // Lifecycle
    void Start() override;
    void Update() override;

private:
    void Place();
    void FireTriggers(TrackSpline& track, double from, double to);
    void FireEndReached(double percent);

    SplineSample result_;
    /// The track the follower was last placed on; differs from `spline` after the field is reassigned.
    Ref<TrackSpline> bound_;
    bool placed_ = false;
};

}  // namespace Engine
