/*
 * Rides an object along a track: Update turns speed and frame time into a distance, asks the track
 * for the percent reached, places the object there, then notifies crossed triggers and finally end
 * listeners. The percent in result_ is what a ride advances, and Place derives the pose from it.
 * Placements outside a ride also record the track in bound_, which is how Update notices a spline
 * field that was assigned directly.
 */
#include "engine/core/ContentLoad.h"
#include "engine/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/spline/TrackSpline.h"

namespace Engine {

namespace {
// std::clamp would let NaN through, since its comparisons fail, so NaN is turned into the start of
// the track.
double Clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

void SplineFollower::SetPercent(double percent) {
    result_.percent = Clamp01(percent);
    // Keeps a later Start from overwriting this percent with startPercent.
    placed_ = true;
    bound_ = spline;
    Place();
}

void SplineFollower::SetSpline(TrackSpline* newSpline) {
    spline.Reset(newSpline);
    bound_ = spline;
    Place();
}

void SplineFollower::RebuildImmediate() {
    if (TrackSpline* track = spline.Get()) track->Rebuild();
    bound_ = spline;
    Place();
}

void SplineFollower::Start() {
    if (placed_) return;
    placed_ = true;
    result_.percent = Clamp01(startPercent);
    bound_ = spline;
    Place();
}

void SplineFollower::Update() {
    TrackSpline* track = spline.Get();
    if (!track) return;
    if (bound_.Get() != track) {
        // The field was reassigned directly: treat it like SetSpline.
        bound_ = spline;
        Place();
    }
    if (!follow) return;

    const double distance = std::abs(static_cast<double>(followSpeed) * Time::deltaTime());
    // Written as a negation so that a NaN distance stops here too, along with zero movement.
    if (!(distance > 0.0)) return;
    const SplineDirection dir = direction();
    const double from = result_.percent;
    const double to = track->Travel(from, distance, dir);
    if (to == from) return;  // already at the end it rides toward
    result_.percent = to;
    Place();

    FireTriggers(*track, from, to);
    // A listener that moved or rebound the follower has replaced this ride.
    if (spline.Get() != track || result_.percent != to) return;
    // Reached only on the frame that arrives, because a follower resting at the end returned above
    // when to equalled from.
    if (dir == SplineDirection::Forward && to >= 1.0) FireEndReached(1.0);
    if (dir == SplineDirection::Backward && to <= 0.0) FireEndReached(0.0);
}

void SplineFollower::Place() {
    TrackSpline* track = spline.Get();
    if (!track) return;
    result_ = track->EvaluateSample(result_.percent);
    if (!applyPosition && !applyRotation) return;
    // With up (0,1,0) and forward (0,0,1) this gives (1,0,0), so a positive motionOffset.x moves
    // the object toward +X.
    const glm::vec3 right = glm::cross(result_.up, result_.forward);
    if (applyPosition) {
        transform().SetPosition(result_.position + right * motionOffset.x + result_.up * motionOffset.y);
    }
    if (applyRotation) {
        const glm::vec3 facing = direction() == SplineDirection::Backward ? -result_.forward : result_.forward;
        // The offset is multiplied on the right, so it turns the object about its own axes after
        // facing.
        transform().SetRotation(Math::LookRotation(facing, result_.up) * Math::Euler(rotationOffset));
    }
}

void SplineFollower::FireTriggers(TrackSpline& track, double from, double to) {
    struct Crossing {
        size_t group;
        size_t index;
        double percent;
    };
    std::vector<Crossing> crossed;
    for (size_t g = 0; g < track.triggerGroups.size(); ++g) {
        const SplineTriggerGroup& group = track.triggerGroups[g];
        if (!group.enabled) continue;
        for (size_t i = 0; i < group.triggers.size(); ++i) {
            if (group.triggers[i].Check(from, to)) crossed.push_back({g, i, group.triggers[i].percent});
        }
    }
    if (crossed.empty()) return;
    const bool forward = to > from;
    // Riding from 0.2 to 0.6 over triggers at 0.5 and 0.3 fires 0.3 first; equal percents keep
    // group and list order.
    std::stable_sort(crossed.begin(), crossed.end(), [forward](const Crossing& a, const Crossing& b) {
        return forward ? a.percent < b.percent : a.percent > b.percent;
    });
    for (const Crossing& c : crossed) {
        // Listeners may edit the track's groups or rebind this follower; look up again each time.
        if (spline.Get() != &track) return;
        if (c.group >= track.triggerGroups.size() || c.index >= track.triggerGroups[c.group].triggers.size()) continue;
        track.triggerGroups[c.group].triggers[c.index].Invoke(*this);
    }
}

void SplineFollower::FireEndReached(double percent) {
    onEndReached.CallEach(
        [&](const std::exception& e) {
            LogCallbackException(fmt::format("Exception in end-reached listener of follower '{}': {}", name(), e.what()),
                                 e.what());
        },
        percent);
}

}  // namespace Engine
