#pragma once
// A named list of triggers on one track (a level keeps its stage triggers in the first
// group). Owned by its TrackSpline, which keeps the groups in `triggerGroups`.
#include <string>
#include <vector>

#include "engine/spline/SplineTrigger.h"

namespace Engine {

struct SplineTriggerGroup {
    std::string name;
    /// A disabled group fires none of its triggers.
    bool enabled = true;
    std::vector<SplineTrigger> triggers;

    /// Appends a trigger and returns it (the reference is valid until the list grows).
    SplineTrigger& AddTrigger(double percent, TriggerDirection direction = TriggerDirection::Double,
                              std::string triggerName = {}) {
        SplineTrigger& t = triggers.emplace_back();
        t.percent = percent;
        t.direction = direction;
        t.name = std::move(triggerName);
        return t;
    }
};

}  // namespace Engine
