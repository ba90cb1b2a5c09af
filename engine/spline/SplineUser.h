#pragma once
// Base of components that work along a TrackSpline (the follower). Trigger listeners
// receive the SplineUser that crossed. Owned by its GameObject; the spline is only
// referenced and may be destroyed first (the user then reads it as null and idles).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class TrackSpline;

class SplineUser : public Component {
public:
    /// The track worked on; null means the user does nothing. Prefer SetSpline when
    /// changing it at run time: it also re-places the user at once.
    Ref<TrackSpline> spline;

    /// Binds to another track (or none) without firing any trigger.
    virtual void SetSpline(TrackSpline* newSpline) { spline.Reset(newSpline); }
    TrackSpline* GetSpline() const { return spline.Get(); }
    /// Current position along the track, 0..1.
    virtual double GetPercent() const = 0;
};

}  // namespace Engine
