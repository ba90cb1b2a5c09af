/*
 * Decides whether a move along the track crosses a trigger, and passes the crossing follower to
 * its listeners. The two steps are separate, so a caller can test many triggers before any
 * listener runs.
 */
#include "engine/core/ContentLoad.h"
#include "engine/spline/SplineTrigger.h"

#include <spdlog/spdlog.h>

namespace Engine {

bool SplineTrigger::Check(double previousPercent, double currentPercent) const {
    if (!enabled) return false;
    // For a trigger at 0.5, moving from 0.4 to 0.5 counts and from 0.5 to 0.6 does not.
    const bool forward = previousPercent < percent && currentPercent >= percent;
    const bool backward = previousPercent > percent && currentPercent <= percent;
    switch (direction) {
        case TriggerDirection::Forward: return forward;
        case TriggerDirection::Backward: return backward;
        case TriggerDirection::Double: return forward || backward;
    }
    return false;
}

void SplineTrigger::Invoke(SplineUser& user) {
    // A copy: a listener may edit the list of triggers that holds this one.
    const std::string triggerName = name;
    listeners.CallEach(
        [&](const std::exception& e) {
            LogCallbackException(fmt::format("Exception in listener of spline trigger '{}': {}", triggerName, e.what()),
                                 e.what());
        },
        user);
}

}  // namespace Engine
