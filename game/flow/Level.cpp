#include "game/flow/Level.h"

#include <spdlog/fmt/fmt.h>

#include <functional>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TemplateNode.h"
#include "engine/spline/TrackSpline.h"

namespace Vandrel {

namespace {

/// The first component of `at` that is a T, read on its own (see ReadDetachedComponent);
/// its references go to `onReference`.
template <class T>
std::unique_ptr<T> ReadFirst(
    const Engine::TemplateNodeAt& at,
    const std::function<void(const std::string&, std::function<void(Engine::GameObject&)>, const std::string&)>&
        onReference) {
    for (const Engine::TemplateComponent& entry : at.node->EffectiveComponents()) {
        if (!dynamic_cast<T*>(entry.type->create().get())) continue;
        std::unique_ptr<Engine::Component> component = Engine::ReadDetachedComponent(entry, at.file, onReference);
        return std::unique_ptr<T>(static_cast<T*>(component.release()));
    }
    return nullptr;
}

}  // namespace

void Level::ValidateTemplate(const Engine::Prefab& levelTemplate) {
    // Read from the parsed template, not from a built copy: only the root's Level and the
    // track it names are needed, and building whole levels (every one is checked when the
    // scene wakes) was a fifth of the start-up.
    const std::string& file = levelTemplate.path();
    const Engine::TemplateNodeAt root = Engine::FindTemplateNode(levelTemplate.root(), file, "");
    std::string trackPath, trackField;
    bool named = false;
    const std::unique_ptr<Level> level =
        ReadFirst<Level>(root, [&](const std::string& path, std::function<void(Engine::GameObject&)>, const std::string& where) {
            named = true;  // splineComputer is the Level's only reference
            trackPath = path;
            trackField = where;
        });
    if (!level) throw Engine::ContentError(file + ": the root object has no Level component");
    std::unique_ptr<Engine::TrackSpline> track;
    if (named) {
        const Engine::TemplateNodeAt target = Engine::FindTemplateNode(levelTemplate.root(), file, trackPath);
        // The template's references were checked when it was read; as a build would say it.
        if (!target.node) throw Engine::ContentError(trackField + ": dangling reference '" + trackPath + "'");
        track = ReadFirst<Engine::TrackSpline>(target, [](const std::string&, std::function<void(Engine::GameObject&)>,
                                                          const std::string&) {});
        if (!track) {
            throw Engine::ContentError(trackField + ": object '" + target.node->EffectiveName() +
                                       "' has no component of the referenced type");
        }
    }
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
