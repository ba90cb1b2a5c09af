#pragma once
// A marker at a fixed percent of a track that notifies listeners when a follower moves
// across it. Owned by its SplineTriggerGroup on the TrackSpline; authored in content,
// listeners are connected from code and held through their connections.
#include <string>

#include "engine/core/Signal.h"

namespace Engine {

class SplineUser;

/// Which crossings of a trigger notify its listeners.
enum class TriggerDirection {
    /// Only when passed while moving toward the end of the track.
    Forward,
    /// Only when passed while moving toward the start of the track.
    Backward,
    /// Both ways.
    Double,
};

struct SplineTrigger {
    /// Free text for content and logs ("Stage2").
    std::string name;
    /// Where the trigger sits, as a fraction 0..1 of the track's length.
    double percent = 0.5;
    TriggerDirection direction = TriggerDirection::Double;
    /// A disabled trigger never fires.
    bool enabled = true;
    /// Called, in the order connected, with the follower that crossed.
    Signal<SplineUser&> listeners{SignalOrder::OldestFirst};

    /// Whether moving from `previousPercent` to `currentPercent` crosses this trigger in a
    /// direction it answers to. A crossing is an arrival: the trigger's percent lies after
    /// the old position (strictly) and at or before the new one, so a follower that starts
    /// exactly on a trigger does not fire it by leaving.
    bool Check(double previousPercent, double currentPercent) const;

    /// Calls every listener with `user`. Listeners added meanwhile wait for the next
    /// crossing; an exception ends that listener only and is logged.
    void Invoke(SplineUser& user);
};

}  // namespace Engine
