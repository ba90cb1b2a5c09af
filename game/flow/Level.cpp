#include "game/flow/Level.h"

#include <spdlog/fmt/fmt.h>

#include <functional>
#include <map>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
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

namespace {

/// A spawner of pooled bodies as the template places it.
struct PlacedSpawner {
    glm::vec3 position;
    std::string where;  // "file: /pointer" of its object
    int stage = 0;      // enemy spawners only
};

/// What a level's spawners ask of the pools, read from the parsed tree.
struct Spawners {
    std::map<std::string, size_t> counts;  // by component type
    std::map<std::string, std::vector<PlacedSpawner>> placed;
};

template <class T>
std::optional<T> Effective(const Engine::TemplateNode& node, std::optional<T> Engine::TemplateNode::*value) {
    if (node.*value) return node.*value;
    return node.prefab ? Effective(node.prefab->root(), value) : std::nullopt;
}

/// Walks the tree as a build would place it (a nested template's root takes the
/// instance's overrides), noting every spawner; placement is read only while the counts
/// stay within kSpawnerLimits, so a template of thousands costs no more than a count.
void CollectSpawners(const Engine::TemplateNode& node, const std::string& file, const glm::mat4& parent, Spawners& out) {
    const glm::vec3 position = Effective(node, &Engine::TemplateNode::position).value_or(glm::vec3(0.0f));
    const glm::quat rotation = Effective(node, &Engine::TemplateNode::rotation).value_or(glm::quat(1, 0, 0, 0));
    const glm::vec3 scale = Effective(node, &Engine::TemplateNode::scale).value_or(glm::vec3(1.0f));
    const glm::mat4 world =
        parent * glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
    const std::string& inner = node.prefab ? node.prefab->path() : file;
    for (const Engine::TemplateComponent& entry : node.EffectiveComponents()) {
        const std::string& type = entry.type->name;
        if (type != "CoinSpawner" && type != "EnemySpawner") continue;
        // Past every kSpawnerLimits the count alone decides.
        if (++out.counts[type] > 256) continue;
        PlacedSpawner placed{glm::vec3(world[3]), file + ": " + node.jsonPath, 0};
        if (type == "EnemySpawner" && entry.json) {
            const auto stage = entry.json->find("stageIndex");
            if (stage != entry.json->end() && stage->is_number_integer()) placed.stage = stage->get<int>();
        }
        out.placed[type].push_back(std::move(placed));
    }
    for (const Engine::TemplateNode& child : node.EffectiveChildren()) CollectSpawners(child, inner, world, out);
}

/// The first component of `at` that is a T and where it is written ("file: /pointer").
template <class T>
std::unique_ptr<T> ReadFirstAt(const Engine::TemplateNodeAt& at, std::string& where) {
    for (const Engine::TemplateComponent& entry : at.node->EffectiveComponents()) {
        if (!dynamic_cast<T*>(entry.type->create().get())) continue;
        where = at.file + ": " + entry.jsonPath;
        return ReadFirst<T>(at, [](const std::string&, std::function<void(Engine::GameObject&)>, const std::string&) {});
    }
    return nullptr;
}

}  // namespace

void Level::ValidateTemplate(const Engine::Prefab& levelTemplate) {
    // Read from the parsed template, not from a built copy: only the root's Level and the
    // track it names are needed, and building whole levels (every one is checked when the
    // scene wakes) was a fifth of the start-up. The words are the content check's.
    const std::string& file = levelTemplate.path();
    auto fail = [](const std::string& where, const std::string& message) {
        throw Engine::ContentError(where + ": " + message);
    };
    Spawners spawners;
    CollectSpawners(levelTemplate.root(), file, glm::mat4(1.0f), spawners);
    for (const auto& [type, limit] : kSpawnerLimits) {
        const auto it = spawners.counts.find(type);
        if (it != spawners.counts.end() && it->second > limit) {
            fail(file + ": /template", fmt::format("{} {}s; a level may have at most {}", it->second, type, limit));
        }
    }
    std::map<int, size_t> perStage;
    for (const PlacedSpawner& s : spawners.placed["EnemySpawner"]) {
        if (++perStage[s.stage] > kEnemiesPerStage) {
            fail(s.where, fmt::format("more than {} enemy spawners at stage {}; a stage may have at most {}",
                                      kEnemiesPerStage, s.stage, kEnemiesPerStage));
        }
    }
    // Pooled bodies woken at one place overlap, and every overlapping pair costs the
    // physics at every step: spawners of one kind stand apart.
    for (const auto& [type, placed] : spawners.placed) {
        for (size_t i = 0; i < placed.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                const float apart = glm::distance(placed[i].position, placed[j].position);
                if (apart >= kSpawnersApart) continue;
                fail(placed[i].where + "/transform/position",
                     fmt::format("the {} stands {:.2f} m from the one at {}; spawners of one kind must stand at least "
                                 "{} m apart, or their pooled bodies overlap",
                                 type, apart, placed[j].where, kSpawnersApart));
            }
        }
    }

    const Engine::TemplateNodeAt root = Engine::FindTemplateNode(levelTemplate.root(), file, "");
    std::string trackPath, trackField, levelAt;
    bool named = false;
    std::unique_ptr<Level> level;
    for (const Engine::TemplateComponent& entry : root.node->EffectiveComponents()) {
        if (entry.type->name != "Level") continue;
        levelAt = root.file + ": " + entry.jsonPath;
        level = ReadFirst<Level>(root, [&](const std::string& path, std::function<void(Engine::GameObject&)>,
                                           const std::string& where) {
            named = true;  // splineComputer is the Level's only reference
            trackPath = path;
            trackField = where;
        });
        break;
    }
    if (!level) fail(file + ": /template/components", "the root object has no Level component");
    if (!named) fail(levelAt + "/splineComputer", "the level names no track (a TrackSpline)");
    const Engine::TemplateNodeAt target = Engine::FindTemplateNode(levelTemplate.root(), file, trackPath);
    // The template's references were checked when it was read; as a build would say it.
    if (!target.node) fail(trackField, "dangling reference '" + trackPath + "'");
    std::string trackAt;
    const std::unique_ptr<Engine::TrackSpline> track = ReadFirstAt<Engine::TrackSpline>(target, trackAt);
    if (!track) fail(trackField, "object '" + target.node->EffectiveName() + "' has no component of the referenced type");
    if (track->points.size() < 2) fail(trackAt + "/points", "a track needs at least two control points");
    bool apart = false;
    for (const glm::vec3& p : track->points) apart = apart || p != track->points.front();
    if (!apart) fail(trackAt + "/points", "the track's control points are all at one place: it has no length");
    if (track->triggerGroups.empty()) return;  // no stages: the level is one ride to the finish

    const auto& stages = track->triggerGroups[0].triggers;
    double previous = 0.0;
    for (size_t i = 0; i < stages.size(); ++i) {
        const Engine::SplineTrigger& stage = stages[i];
        const std::string at = fmt::format("{}/triggerGroups/0/triggers/{}", trackAt, i);
        // A follower starting at 0 never "arrives" at 0, and one at the end has finished.
        if (!(stage.percent > 0.0 && stage.percent < 1.0)) {
            fail(at + "/percent", fmt::format("stage {} at {} is not inside the track (0 < percent < 1)", i, stage.percent));
        }
        if (stage.percent <= previous) {
            fail(at + "/percent", fmt::format("stage {} at {} is out of track order (the stage before it is at {})", i,
                                              stage.percent, previous));
        }
        if (!stage.enabled || !track->triggerGroups[0].enabled) {
            fail(at + "/enabled", fmt::format("stage {} is switched off and never fires on the ride", i));
        }
        if (stage.direction == Engine::TriggerDirection::Backward) {
            fail(at + "/direction", fmt::format("stage {} fires only backwards and never on the ride", i));
        }
        previous = stage.percent;
    }
}

}  // namespace Vandrel
