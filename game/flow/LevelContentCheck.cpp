/*
 * Checks level templates against what play needs and gathers the faults as a list of
 * ContentProblem. CheckAll takes the template list from the scene, collects the enemy models and
 * the plunger's reach once, runs a LevelChecker on each template, compares boss placement over the
 * whole cycle and drops repeated messages. CheckLevel does this for one template, without the
 * scene and boss steps. A checker inspects the template's prototype and uses a SourceMap to lead
 * an object back to the JSON pointer it was written at. A template that cannot be loaded becomes a
 * problem itself, so the others are still checked.
 */
#include "game/flow/LevelContentCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>

#include <spdlog/fmt/fmt.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/spline/TrackSpline.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/FinishSpawner.h"
#include "game/flow/BossLevel.h"
#include "game/flow/CoinSpawner.h"
#include "game/flow/GameSettings.h"
#include "game/flow/Level.h"
#include "game/player/BarrelPlungerInteractable.h"
#include "game/player/TotorialBarrelStage2.h"
#include "game/player/TutorialWallStage1.h"
#include "game/player/WallPlungerInteractable.h"

namespace Vandrel {

namespace {

// The rider collects a coin within its own collider (0.6) plus the coin's (0.5) of its
// chest, one unit above the track; a coin farther off is never picked up.
constexpr float kCoinChestHeight = 1.0f;
// Kept 0.1 below the 1.1 at which the two colliders stop touching. The test is "greater than", so
// a coin exactly 1.0 off still passes.
constexpr float kCoinOffTrack = 1.0f;
// The finish marker stands where the follower stops.
constexpr float kFinishOffEnd = 1.0f;
// The tutorial's third stage pairs two enemies.
constexpr size_t kTutorialStages[] = {1, 1, 2};

/// Where each object of a template's prototype was written: the node (and so its JSON
/// pointer) it was built from. Objects inside a nested template belong to the instance.
class SourceMap {
public:
    // `root` must be the object built from `node`: the two trees are paired by position, not by
    // name.
    SourceMap(const Engine::GameObject& root, const Engine::TemplateNode& node) { Walk(root, node); }

    const Engine::TemplateNode* NodeOf(const Engine::GameObject& go) const {
        auto it = nodes_.find(&go);
        return it == nodes_.end() ? nullptr : it->second;
    }
    // An object the walk did not reach has no node and is reported at the template as a whole.
    std::string PointerOf(const Engine::GameObject& go) const {
        const Engine::TemplateNode* node = NodeOf(go);
        return node ? node->jsonPath : "/template";
    }
    /// The component's own entry when the node lists it, else its object's node.
    std::string PointerOf(const Engine::Component& c) const {
        const Engine::TemplateNode* node = NodeOf(c.gameObject());
        if (!node) return "/template";
        // Components of a nested template can be written in that template's own file, so the
        // instance's pointer in this file is given instead.
        if (node->prefab) return node->jsonPath;
        // Counts the components of the same type that stand before `c`, to match the n-th one
        // built with the n-th one written. For the second of two, the count is 1: the first entry
        // lowers it to 0 and the second entry is returned.
        int occurrence = 0;
        for (const auto& other : c.gameObject().components()) {
            if (other.get() == &c) break;
            if (other->TypeName() == c.TypeName()) ++occurrence;
        }
        for (const Engine::TemplateComponent& tc : node->components) {
            // The decrement must stay last in the condition: && stops early, so entries of other
            // types do not use up the count.
            if (tc.type && tc.type->name == c.TypeName() && occurrence-- == 0) return tc.jsonPath;
        }
        return node->jsonPath;
    }
    /// The pointer of the object's position (written on the instance for a nested template).
    std::string PositionOf(const Engine::GameObject& go) const { return PointerOf(go) + "/transform/position"; }

private:
    void Walk(const Engine::GameObject& go, const Engine::TemplateNode& node) {
        nodes_[&go] = &node;
        if (node.prefab) {
            // Everything inside the instance maps to the instance's node. emplace leaves the entry
            // made above for the instance itself as it is.
            go.VisitTree(true, [&](const Engine::GameObject& inner) {
                nodes_.emplace(&inner, &node);
                return true;
            });
            return;
        }
        const auto children = go.transform().children();
        // Relies on child objects standing in the order of the child nodes. The shorter list ends
        // the loop; objects beyond it stay unmapped and fall back to "/template".
        for (size_t i = 0; i < node.children.size() && i < children.size(); ++i) {
            Walk(children[i]->gameObject(), node.children[i]);
        }
    }

    // Holds bare addresses of objects and nodes, so it is valid only while the prefab and its
    // prototype live.
    std::map<const Engine::GameObject*, const Engine::TemplateNode*> nodes_;
};

// The name listed for the enum value is also the name looked up among the pooled models. An
// unlisted value gets its number plus one: value 6 becomes "Enemy7".
std::string ModelName(EnemySpawner::EnemyType type) {
    for (const auto& [name, value] : Engine::EnumNames<EnemySpawner::EnemyType>::values) {
        if (value == type) return name;
    }
    return "Enemy" + std::to_string(static_cast<int>(type) + 1);
}

/// Root component type names of every template in the store: what the pools can lend.
/// When some template cannot be read (reported once), each model is looked for in its
/// own file instead, so one broken file does not make every spawner look wrong.
std::set<std::string> PooledModels(std::vector<ContentProblem>& problems) {
    std::set<std::string> names;
    try {
        for (const Engine::Prefab* prefab : Engine::Resources::AllPrefabs()) {
            for (const Engine::ComponentType* type : prefab->RootComponentTypes()) names.insert(type->name);
        }
        return names;
    } catch (const Engine::ContentError& e) {
        // The names read before the failure stay in the set, and the loop below adds to them.
        problems.push_back({"", "", e.what()});
    }
    for (const auto& [model, value] : Engine::EnumNames<EnemySpawner::EnemyType>::values) {
        try {
            const std::string path = std::string("enemies/") + model + ".json";
            // A model without a file under enemies/ is passed over without a report here;
            // CheckSpawners reports it if a spawner asks for it and no other template supplied the
            // name.
            if (!Engine::Resources::Exists(path)) continue;
            for (const Engine::ComponentType* type : Engine::Resources::LoadPrefab(path)->RootComponentTypes())
                names.insert(type->name);
        } catch (const Engine::ContentError&) {
            // That template's own error is the one already reported, or it is not pooled.
        }
    }
    return names;
}

/// How far a plunger flies, from the tuning record; the check of reach is skipped without one.
float PlungerReach(std::vector<ContentProblem>& problems) {
    try {
        const auto all = Engine::Resources::LoadAll<GameSettings>();
        // Only the first record found counts, should there be several.
        if (!all.empty()) return all.front()->plungerMaxDistance;
        problems.push_back({"", "", "no GameSettings asset in the assets folder: the plunger's reach is unknown"});
    } catch (const Engine::ContentError& e) {
        problems.push_back({"", "", e.what()});
    }
    // No distance is greater than infinity, so each reach test passes without a special case.
    return std::numeric_limits<float>::infinity();
}

// One stop of the ride. Its index in stages_ equals the index of its trigger in the track's first
// group, which is also what a spawner's stageIndex refers to.
struct Stage {
    glm::vec3 stop{0.0f};
    std::string pointer;  // the stage trigger
    // Belong to the template's prototype, not to this record.
    std::vector<const EnemySpawner*> spawners;
};

// Examines a single template, adding to the caller's problem list. It keeps references to the
// prefab, the model names and that list, so all three must outlive it.
class LevelChecker {
public:
    LevelChecker(std::string file, const Engine::Prefab& prefab, const std::set<std::string>& models, float reach,
                 std::vector<ContentProblem>& problems)
        : file_(std::move(file)),
          prefab_(prefab),
          root_(prefab.Prototype()),
          source_(root_, prefab.root()),
          models_(models),
          reach_(reach),
          problems_(problems) {}

    void Run(bool tutorial) {
        // What the game itself refuses when the scene wakes, in its words.
        try {
            Level::ValidateTemplate(prefab_);
        } catch (const Engine::ContentError& e) {
            // The message already begins with its file and pointer, so both fields stay empty;
            // filling them would print the place twice. The checks below count on a validated
            // track, hence the return.
            problems_.push_back({"", "", e.what()});
            return;
        }
        const Level* level = root_.GetComponent<Level>();
        track_ = level ? level->splineComputer.Get() : nullptr;
        if (!track_) {
            Report("/template/components", "the level's track is not where its template says");
            return;
        }
        // The order matters: CheckStages fills stages_, CheckSpawners hands each spawner to its
        // stage, and the target and tutorial checks read the result. Run earlier, they would find
        // no stages.
        CheckStages();
        CheckSpawners();
        CheckTargets();
        CheckCoins();
        CheckFinish();
        if (tutorial) CheckTutorial();
    }

private:
    void Report(const std::string& pointer, const std::string& message) {
        problems_.push_back({file_, pointer, message});
    }

    /// Index of the stage whose stop is nearest to `p`, or -1 without stages.
    int NearestStage(const glm::vec3& p, float* distance = nullptr) const {
        int best = -1;
        float bestDistance = 0.0f;
        for (size_t i = 0; i < stages_.size(); ++i) {
            const float d = glm::distance(p, stages_[i].stop);
            // The first stage is taken whatever its distance. After that only a strictly smaller
            // distance wins, so of two equally near stops the lower index is returned.
            if (best < 0 || d < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = d;
            }
        }
        // Without stages this is 0, which says nothing about distance; callers have to look at the
        // returned index as well.
        if (distance) *distance = bestDistance;
        return best;
    }

    void CheckStages() {
        // A track without trigger groups is a plain ride to the finish. stages_ stays empty, and
        // any enemy spawner is then reported for its stageIndex.
        if (track_->triggerGroups.empty()) return;
        const std::string group = source_.PointerOf(*track_) + "/triggerGroups/0";
        const auto& triggers = track_->triggerGroups[0].triggers;
        // Their order and switches were checked with the template (Level::ValidateTemplate).
        for (size_t i = 0; i < triggers.size(); ++i) {
            // The trigger's percent is turned into the point in space where the rider stops; the
            // distances to walls, barrels and shoot points are measured from there.
            stages_.push_back({track_->Evaluate(triggers[i].percent), fmt::format("{}/triggers/{}", group, i), {}});
        }
    }

    void CheckSpawners() {
        for (const EnemySpawner* s : root_.GetComponentsInChildren<EnemySpawner>(true)) {
            const std::string at = source_.PointerOf(*s);
            const std::string model = ModelName(s->enemyType);
            if (!models_.count(model)) {
                Report(at + "/enemyType", fmt::format("no template in the assets holds the enemy model {}", model));
            }
            // Valid indices run from 0 to the count minus one: with three stages, 2 is accepted
            // and 3 is reported.
            if (s->stageIndex < 0 || s->stageIndex >= static_cast<int>(stages_.size())) {
                Report(at + "/stageIndex",
                       fmt::format("stage {} is not one of the track's {} stages", s->stageIndex, stages_.size()));
            } else {
                // Only a spawner with a valid index is counted, so one wrong stageIndex can give
                // two reports: its own, and the empty stage it was meant for.
                stages_[static_cast<size_t>(s->stageIndex)].spawners.push_back(s);
            }
        }
        for (size_t i = 0; i < stages_.size(); ++i) {
            if (stages_[i].spawners.empty()) Report(stages_[i].pointer, fmt::format("stage {} has no enemy spawner", i));
        }
    }

    void CheckTarget(const Engine::Component& target, const char* kind) {
        if (!target.GetComponent<Engine::Collider>()) return;  // markers, not something to shoot
        float distance = 0.0f;
        const int stage = NearestStage(target.transform().position(), &distance);
        // The distance is to the nearest stop, so a target beyond reach there is beyond reach from
        // every other stop too. Levels without stages are left out by the index test.
        if (stage >= 0 && distance > reach_) {
            Report(source_.PositionOf(target.gameObject()),
                   fmt::format("the {} stands {:.1f} m from stage {}'s stop, beyond a plunger's reach of {:.0f} m", kind,
                               distance, stage, reach_));
        }
    }

    void CheckTargets() {
        for (const WallPlungerInteractable* w : root_.GetComponentsInChildren<WallPlungerInteractable>(true))
            CheckTarget(*w, "wall");
        for (const BarrelPlungerInteractable* b : root_.GetComponentsInChildren<BarrelPlungerInteractable>(true))
            CheckTarget(*b, "barrel");
    }

    void CheckCoins() {
        for (const CoinSpawner* c : root_.GetComponentsInChildren<CoinSpawner>(true)) {
            const glm::vec3 p = c->transform().position();
            // Project gives the coin's place along the track, Evaluate turns that back into a
            // point, and the lift brings it to chest height. Beside a straight, level track, a
            // coin at chest height and 1.5 to the side is 1.5 off and is reported.
            const glm::vec3 chest = track_->Evaluate(track_->Project(p)) + glm::vec3(0.0f, kCoinChestHeight, 0.0f);
            const float off = glm::distance(p, chest);
            if (off > kCoinOffTrack) {
                Report(source_.PositionOf(c->gameObject()),
                       fmt::format("the coin is {:.1f} m off the rider's path and is never collected", off));
            }
        }
    }

    void CheckFinish() {
        const auto finishes = root_.GetComponentsInChildren<FinishSpawner>(true);
        if (finishes.empty()) {
            Report("/template/children", "the level has no FinishSpawner: nothing marks the finish");
            return;
        }
        // Percent 1.0 is the end of the track.
        const glm::vec3 end = track_->Evaluate(1.0);
        for (const FinishSpawner* f : finishes) {
            const float off = glm::distance(f->transform().position(), end);
            if (off > kFinishOffEnd) {
                Report(source_.PositionOf(f->gameObject()),
                       fmt::format("the finish stands {:.1f} m from the end of the track", off));
            }
        }
        if (finishes.size() > 1) {
            // One report covers all the extra markers and points at the second one found.
            Report(source_.PointerOf(*finishes[1]), fmt::format("{} FinishSpawners: the finish would jump", finishes.size()));
        }
    }

    /// The tutorial marks `target`; it must stand at `stage`, where the camera looks then.
    void CheckTutorialPoint(const Engine::Component& marker, const Engine::Transform* point, size_t stage,
                            const char* what) {
        // Without a point there is nothing to measure, so this one report ends the check.
        if (!point) {
            Report(source_.PointerOf(marker) + "/shootPoint", fmt::format("the tutorial's {} names no shoot point", what));
            return;
        }
        float distance = 0.0f;
        // Measured from the shoot point, not from the marker that names it, although the reports
        // below point at the marker's position.
        const int nearest = NearestStage(point->position(), &distance);
        // A level without stages gives -1, which matches no tutorial stage and so is reported
        // here. Reach is judged only once the stage is right.
        if (nearest != static_cast<int>(stage)) {
            Report(source_.PositionOf(marker.gameObject()),
                   fmt::format("the tutorial's {} stands at stage {}, not at stage {} where the tutorial marks it", what,
                               nearest, stage));
        } else if (distance > reach_) {
            Report(source_.PositionOf(marker.gameObject()),
                   fmt::format("the tutorial's {} stands {:.1f} m from stage {}'s stop, out of reach", what, distance, stage));
        }
    }

    void CheckTutorial() {
        for (size_t i = 0; i < std::size(kTutorialStages); ++i) {
            if (i >= stages_.size()) {
                Report(source_.PointerOf(*track_) + "/triggerGroups",
                       fmt::format("the tutorial needs {} stages, the level has {}", std::size(kTutorialStages),
                                   stages_.size()));
                // The first missing stage ends the loop, so a level that is two stages short is
                // reported once, not twice.
                break;
            }
            // These are least numbers: three enemies at the third stage pass, one is reported.
            if (stages_[i].spawners.size() < kTutorialStages[i]) {
                Report(stages_[i].pointer, fmt::format("the tutorial needs {} enemies at stage {}, the level has {}",
                                                       kTutorialStages[i], i, stages_[i].spawners.size()));
            }
        }
        const auto walls = root_.GetComponentsInChildren<TutorialWallStage1>(true);
        if (walls.empty()) {
            Report("/template/children", "the tutorial's first stage needs a TutorialWallStage1 to point at");
        } else {
            // The first marker found is the one checked; the same holds for the barrel below.
            CheckTutorialPoint(*walls.front(), walls.front()->shootPoint.Get(), 0, "wall");
        }
        const auto barrels = root_.GetComponentsInChildren<TotorialBarrelStage2>(true);
        if (barrels.empty()) {
            Report("/template/children", "the tutorial's second stage needs a TotorialBarrelStage2 to point at");
            return;
        }
        const TotorialBarrelStage2& marker = *barrels.front();
        const Engine::Transform* point = marker.shootPoint.Get();
        // A null point is let through on purpose: CheckTutorialPoint reports it as a missing shoot
        // point.
        if (point && !point->gameObject().GetComponent<BarrelPlungerInteractable>()) {
            Report(source_.PointerOf(marker) + "/shootPoint", "the tutorial's barrel point is not on a barrel");
            return;
        }
        CheckTutorialPoint(marker, point, 1, "barrel");
    }

    std::string file_;
    const Engine::Prefab& prefab_;
    const Engine::GameObject& root_;
    // Members are initialised in the order they are declared. This one walks root_, which in turn
    // comes from prefab_, so both must stay above it.
    SourceMap source_;
    const std::set<std::string>& models_;
    float reach_;
    std::vector<ContentProblem>& problems_;
    const Engine::TrackSpline* track_ = nullptr;
    std::vector<Stage> stages_;
};

void CheckOne(const std::string& path, bool tutorial, const std::set<std::string>& models, float reach,
              std::vector<ContentProblem>& problems) {
    // A template that cannot be read or built says why in its own words.
    try {
        const Engine::Prefab* prefab = Engine::Resources::LoadPrefab(path);
        LevelChecker(path, *prefab, models, reach, problems).Run(tutorial);
    } catch (const std::exception& e) {
        // The text is passed on as it is: with an empty file field, ToString adds no place in
        // front of it.
        problems.push_back({"", "", e.what()});
    }
}

/// Every fifth level has the boss and no other level has one, over a whole cycle of level
/// numbers: the templates repeat, so with a count that is not a multiple of five a template
/// would have to be a boss level in one loop and a plain one in the next.
void CheckBossLevels(const std::vector<std::string>& levels, std::vector<ContentProblem>& problems) {
    // -1 stands for a template without a boss; any value from 0 up is the stage the boss is placed
    // at.
    std::vector<int> bossStage(levels.size(), -1);
    for (size_t i = 0; i < levels.size(); ++i) {
        try {
            bossStage[i] = BossLevel::BossStageOf(Engine::Resources::LoadPrefab(levels[i])->Prototype());
        } catch (const std::exception&) {
            // One unreadable template ends the whole comparison, for the other templates as well.
            return;  // the template's own fault is reported by its check
        }
    }
    std::set<size_t> reported;
    // After this many levels both the template list and the boss rhythm start over together. With
    // 7 templates and a boss every 5 levels that is 35, and the template of level 5, a boss level,
    // returns at level 12, which is not one.
    const size_t cycle = std::lcm(levels.size(), static_cast<size_t>(BossLevel::Every));
    for (size_t n = 1; n <= cycle; ++n) {
        // Must pick the same template as GenerationManager::TemplateIndex, or the check would
        // judge a level by the wrong one.
        const size_t i = (n - 1) % levels.size();
        const bool boss = bossStage[i] >= 0;
        // The set is touched only on a mismatch, since || stops early. Each template is therefore
        // reported once, for the lowest level number at which it does not fit.
        if (boss == BossLevel::IsBossLevel(static_cast<int>(n)) || !reported.insert(i).second) continue;
        problems.push_back(
            {levels[i], "/template",
             boss ? fmt::format("level {} is not a boss level (every {}th is), but the template places an EnemyBoss "
                                "at stage {}",
                                n, BossLevel::Every, bossStage[i])
                  : fmt::format("level {} is a boss level (every {}th is), but the template places no EnemyBoss", n,
                                BossLevel::Every)});
    }
}

}  // namespace

std::string ContentProblem::ToString() const {
    // An empty file marks a message that is already complete, such as the text of a caught
    // exception.
    if (file.empty()) return message;
    // Gives "file: /pointer: message", the form Level::ValidateTemplate throws, so that the same
    // fault found both ways reads alike. An empty pointer is written as "/".
    return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message;
}

std::vector<std::string> LevelContentCheck::LevelsOf(const std::string& scenePath,
                                                     std::vector<ContentProblem>& problems) {
    nlohmann::json scene;
    try {
        // The scene is read as plain JSON, so its templates can be listed without building any of
        // its objects.
        scene = Engine::Resources::ReadJson(scenePath);
    } catch (const Engine::ContentError& e) {
        problems.push_back({"", "", e.what()});
        return {};
    }
    const auto objects = scene.find("objects");
    if (objects == scene.end() || !objects->is_array()) {
        problems.push_back({scenePath, "/objects", "the scene has no objects"});
        return {};
    }
    for (size_t i = 0; i < objects->size(); ++i) {
        const auto components = (*objects)[i].find("components");
        // Objects without a component list are simply skipped; they are no fault here.
        if (components == (*objects)[i].end() || !components->is_array()) continue;
        for (size_t j = 0; j < components->size(); ++j) {
            const nlohmann::json& c = (*components)[j];
            if (c.value("type", "") != "GenerationManager") continue;
            const std::string at = fmt::format("/objects/{}/components/{}/levels", i, j);
            const auto levels = c.find("levels");
            if (levels == c.end() || !levels->is_array() || levels->empty()) {
                problems.push_back({scenePath, at, "the GenerationManager lists no level templates"});
                // The first GenerationManager met decides, even when its list is unusable; later
                // ones are not looked at.
                return {};
            }
            std::vector<std::string> out;
            for (size_t k = 0; k < levels->size(); ++k) {
                if (!(*levels)[k].is_string()) {
                    // The bad entry is reported and left out, so the returned list can be shorter
                    // than the one in the scene.
                    problems.push_back({scenePath, fmt::format("{}/{}", at, k), "a level is named by its template's path"});
                    continue;
                }
                out.push_back((*levels)[k].get<std::string>());
            }
            return out;
        }
    }
    problems.push_back({scenePath, "/objects", "no GenerationManager lists the level templates"});
    return {};
}

// Problems of the template store or the settings can come before those of the template itself. A
// caller that wants only this file's faults has to filter by its path, as GenerationManager does.
std::vector<ContentProblem> LevelContentCheck::CheckLevel(const std::string& path, bool tutorial) {
    std::vector<ContentProblem> problems;
    const std::set<std::string> models = PooledModels(problems);
    CheckOne(path, tutorial, models, PlungerReach(problems), problems);
    return problems;
}

std::vector<ContentProblem> LevelContentCheck::CheckAll(const std::string& scenePath) {
    std::vector<ContentProblem> problems;
    const std::vector<std::string> levels = LevelsOf(scenePath, problems);
    // Without templates there is nothing to check, and LevelsOf has already recorded why.
    if (levels.empty()) return problems;
    const std::set<std::string> models = PooledModels(problems);
    const float reach = PlungerReach(problems);
    // Level number 1 plays the first template, and the tutorial runs only at that number, so only
    // this one has to meet its needs.
    for (size_t i = 0; i < levels.size(); ++i) CheckOne(levels[i], i == 0, models, reach, problems);
    CheckBossLevels(levels, problems);
    // A broken template is reported by the scan of the store and again by its own load.
    std::vector<ContentProblem> unique;
    // Compares the full printed text, so two problems count as one only when file, pointer and
    // message all read the same. The first of them is kept and the order of discovery stays.
    std::set<std::string> seen;
    for (ContentProblem& p : problems) {
        if (seen.insert(p.ToString()).second) unique.push_back(std::move(p));
    }
    return unique;
}

}  // namespace Vandrel
