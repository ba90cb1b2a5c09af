#include "game/flow/Level.h"

#include <spdlog/fmt/fmt.h>

#include "engine/assets/Prefab.h"
#include "engine/spline/TrackSpline.h"

namespace Vandrel {

void Level::ValidateTemplate(const Engine::Prefab& levelTemplate) {
    const std::string& file = levelTemplate.path();
    const Level* level = levelTemplate.GetRootComponent<Level>();
    if (!level) throw Engine::ContentError(file + ": the root object has no Level component");
    const Engine::TrackSpline* track = level->splineComputer.Get();
    if (!track) throw Engine::ContentError(file + ": Level.splineComputer: the level has no track (a TrackSpline)");
    if (track->points.size() < 2) {
        throw Engine::ContentError(file + ": TrackSpline.points: a track needs at least two control points");
    }
    if (track->triggerGroups.empty()) return;  // no stages: the level is one ride to the finish

    const auto& stages = track->triggerGroups[0].triggers;
    double previous = 0.0;
    for (size_t i = 0; i < stages.size(); ++i) {
        const Engine::SplineTrigger& stage = stages[i];
        const std::string field = fmt::format("TrackSpline.triggerGroups[0].triggers[{}]", i);
        // A follower starting at 0 never "arrives" at 0, and one at the end has finished.
        if (!(stage.percent > 0.0 && stage.percent < 1.0)) {
            throw Engine::ContentError(
                fmt::format("{}: {}.percent: {} is not inside the track (0 < percent < 1)", file, field, stage.percent));
        }
        if (stage.percent <= previous) {
            throw Engine::ContentError(fmt::format(
                "{}: {}.percent: stage trigger at {} is out of order (the previous stage is at {})", file, field,
                stage.percent, previous));
        }
        if (!stage.enabled || !track->triggerGroups[0].enabled) {
            throw Engine::ContentError(
                fmt::format("{}: {}.enabled: a disabled stage trigger never fires on the ride", file, field));
        }
        if (stage.direction == Engine::TriggerDirection::Backward) {
            throw Engine::ContentError(
                fmt::format("{}: {}.direction: a Backward stage trigger never fires on the ride", file, field));
        }
        previous = stage.percent;
    }
}

}  // namespace Vandrel
