#pragma once
// A marker at a fixed percent of a track that notifies listeners when a follower moves
// across it. Owned by its SplineTriggerGroup on the TrackSpline; authored in content,
// listeners are added from code.
#include <functional>
#include <string>
#include <vector>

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
    using Listener = std::function<void(SplineUser&)>;

    /// Free text for content and logs ("Stage2").
    std::string name;
    /// Where the trigger sits, as a fraction 0..1 of the track's length.
    double percent = 0.5;
    TriggerDirection direction = TriggerDirection::Double;
    /// A disabled trigger never fires.
    bool enabled = true;
    /// Called, in the order added, with the follower that crossed.
    std::vector<Listener> listeners;

    /// Adds a listener; it stays until RemoveAllListeners.
    void AddListener(Listener listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }

    /// Whether moving from `previousPercent` to `currentPercent` crosses this trigger in a
    /// direction it answers to. A crossing is an arrival: the trigger's percent lies after
    /// the old position (strictly) and at or before the new one, so a follower that starts
    /// exactly on a trigger does not fire it by leaving.
    bool Check(double previousPercent, double currentPercent) const;

    /// Calls every listener with `user`. Listeners added meanwhile wait for the next
    /// crossing; an exception ends that listener only and is logged.
    void Invoke(SplineUser& user) const;
};

}  // namespace Engine
