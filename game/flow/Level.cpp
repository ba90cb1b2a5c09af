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

/// A spawner or body as the template places it.
struct Placed {
    glm::vec3 position;
    std::string where;  // "file: /pointer" of its object
    int stage = 0;      // enemy spawners only
};

/// What a level holds of each limited kind, read from the parsed tree.
struct Pieces {
    std::map<std::string, size_t> counts;  // by component type
    /// Where spawners (by type) and bodies ("Rigidbody") stand.
    std::map<std::string, std::vector<Placed>> placed;
};

bool Limited(const std::string& type) {
    for (const Level::Limit& limit : Level::kLimits)
        if (type == limit.type) return true;
    return false;
}

template <class T>
std::optional<T> Effective(const Engine::TemplateNode& node, std::optional<T> Engine::TemplateNode::*value) {
    if (node.*value) return node.*value;
    return node.prefab ? Effective(node.prefab->root(), value) : std::nullopt;
}

/// Walks the tree as a build would place it (a nested template's root takes the
/// instance's overrides), counting every limited kind; placement is read only while the
/// counts stay within kLimits, so a template of thousands costs no more than a count.
void CollectPieces(const Engine::TemplateNode& node, const std::string& file, const glm::mat4& parent, Pieces& out) {
    const glm::vec3 position = Effective(node, &Engine::TemplateNode::position).value_or(glm::vec3(0.0f));
    const glm::quat rotation = Effective(node, &Engine::TemplateNode::rotation).value_or(glm::quat(1, 0, 0, 0));
    const glm::vec3 scale = Effective(node, &Engine::TemplateNode::scale).value_or(glm::vec3(1.0f));
    const glm::mat4 world =
        parent * glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
    const std::string& inner = node.prefab ? node.prefab->path() : file;
    for (const Engine::TemplateComponent& entry : node.EffectiveComponents()) {
        const std::string& type = entry.type->name;
        if (!Limited(type)) continue;
        // Past every limit the count alone decides.
        if (++out.counts[type] > 256) continue;
        if (type != "CoinSpawner" && type != "EnemySpawner" && type != "Rigidbody") continue;
        Placed placed{glm::vec3(world[3]), file + ": " + node.jsonPath, 0};
        if (type == "EnemySpawner" && entry.json) {
            const auto stage = entry.json->find("stageIndex");
            if (stage != entry.json->end() && stage->is_number_integer()) placed.stage = stage->get<int>();
        }
        out.placed[type].push_back(std::move(placed));
    }
    for (const Engine::TemplateNode& child : node.EffectiveChildren()) CollectPieces(child, inner, world, out);
}

/// The pieces that stand closer than kLeastApart to one of their own kind.
void CheckApart(const std::string& kind, const std::vector<Placed>& placed) {
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const float apart = glm::distance(placed[i].position, placed[j].position);
            if (apart >= Level::kLeastApart) continue;
            const bool body = kind == "body";
            throw Engine::ContentError(fmt::format("{}/transform/position: the {} stands {:.2f} m from the one at {}; {} "
                                                   "must stand at least {} m apart, or {} overlap",
                                                   placed[i].where, kind, apart, placed[j].where,
                                                   body ? "bodies" : "spawners of one kind", Level::kLeastApart,
                                                   body ? "they" : "their pooled bodies"));
        }
    }
}

/// The stage of the enemy spawner nearest to `p` (enemies are the fight's centre), or
/// none without enemy spawners.
std::optional<int> StageNear(const glm::vec3& p, const std::vector<Placed>& enemies) {
    std::optional<int> stage;
    float best = 0.0f;
    for (const Placed& e : enemies) {
        const float d = glm::distance(p, e.position);
        if (!stage || d < best) {
            stage = e.stage;
            best = d;
        }
    }
    return stage;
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
    Pieces pieces;
    CollectPieces(levelTemplate.root(), file, glm::mat4(1.0f), pieces);
    for (const Limit& limit : kLimits) {
        const auto it = pieces.counts.find(limit.type);
        if (it != pieces.counts.end() && it->second > limit.mostPerLevel) {
            fail(file + ": /template",
                 fmt::format("{} {}; a level may have at most {}", it->second, limit.what, limit.mostPerLevel));
        }
    }
    const std::vector<Placed>& enemies = pieces.placed["EnemySpawner"];
    const std::vector<Placed>& bodies = pieces.placed["Rigidbody"];
    std::map<int, size_t> perStage;
    for (const Placed& s : enemies) {
        if (++perStage[s.stage] > kEnemiesPerStage) {
            fail(s.where, fmt::format("more than {} enemy spawners at stage {}; a stage may have at most {}",
                                      kEnemiesPerStage, s.stage, kEnemiesPerStage));
        }
    }
    // The placed bodies join their stage's enemies in its fight, all awake at once.
    for (const Placed& b : bodies) {
        const std::optional<int> stage = StageNear(b.position, enemies);
        if (stage && ++perStage[*stage] > kBodiesPerStage) {
            fail(b.where, fmt::format("more than {} bodies at stage {} (its enemies and the bodies nearest them); a "
                                      "stage may have at most {}",
                                      kBodiesPerStage, *stage, kBodiesPerStage));
        }
    }
    // Pooled bodies woken at one place overlap, as do placed bodies, and every overlapping
    // pair costs the physics at every step: they stand apart.
    for (const auto& [type, placed] : pieces.placed) CheckApart(type == "Rigidbody" ? "body" : type, placed);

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
