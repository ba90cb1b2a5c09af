#include "game/flow/LevelIdleRun.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/EventRecorder.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "game/GameContext.h"
#include "game/HeadlessGame.h"
#include "game/flow/GameManager.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/LevelsManager.h"
#include "game/player/BarrelExplosionParticle.h"
#include "game/player/BarrelPlungerInteractable.h"
#include "game/player/Player.h"

namespace Vandrel {

namespace {

using Korvask::Events;

constexpr float kFrame = 1.0f / 60.0f;
// Game time a level may take: the longest rides and walks of any stage, many times over.
constexpr float kLevelSeconds = 300.0f;
constexpr float kResetSeconds = 10.0f;
// How far a barrel may settle where it was set down (metres).
constexpr float kRollLimit = 0.5f;
// Levels past the templates' first loop are built harder (LevelLoop): more enemies, so the
// run goes over the templates twice.
constexpr size_t kLoops = 2;

std::string Where(const glm::vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

/// The headless game in a scratch folder of saved values, removed with it; the contexts
/// it leaves are reset, as a new process would have them.
class IdleGame {
public:
    IdleGame() : data_(ScratchFolder()), game_(std::make_unique<HeadlessGame>(1, data_)) {}
    ~IdleGame() {
        game_.reset();
        Korvask::Events::ResetAllSubscribers();
        Korvask::Core::FrameworkContext::Reset();
        GameContext::Reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    IdleGame(const IdleGame&) = delete;
    IdleGame& operator=(const IdleGame&) = delete;

    void Load(const std::string& scenePath) { game_->Load(scenePath); }
    void Frame() { game_->Frames(1); }

private:
    static std::filesystem::path ScratchFolder() {
        static int counter = 0;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("plunger-idle-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    std::filesystem::path data_;
    std::unique_ptr<HeadlessGame> game_;
};

/// Steps frames until `name` was recorded after `from`, at most `seconds` of game time.
bool RunUntil(IdleGame& game, const Korvask::EventRecorder& recorder, size_t from, const char* name, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
        for (size_t i = from; i < recorder.Records().size(); ++i) {
            if (recorder.Records()[i].name == name) return true;
        }
        game.Frame();
    }
    return false;
}

/// Plays one built level idly to its finish; what went off goes to `problems`.
void PlayIdly(IdleGame& game, Korvask::EventRecorder& recorder, const std::string& file, bool laterLoop,
              std::vector<ContentProblem>& problems) {
    // A later loop's fault names the level, as the template itself may be sound.
    const std::string level = laterLoop ? " (level " + std::to_string(LevelsManager::GetLevel()) + ")" : "";
    auto problem = [&](const std::string& message) { problems.push_back({file, "/template", message + level}); };
    auto stage = [] {
        const Player* player = Player::GetPlayer();
        const int reached = player ? player->GetStageIndex() + 1 : 0;
        return reached == 0 ? std::string("before stage 1") : "at stage " + std::to_string(reached);
    };
    // Where every barrel of the level was set down: one that rolls away by itself goes off
    // somewhere nobody placed it.
    struct Resting {
        Engine::Ref<Engine::Transform> barrel;
        glm::vec3 at;
        bool reported = false;
    };
    std::vector<Resting> barrels;
    if (const Engine::GameObject* level = GenerationManager::GetLevelGameObject()) {
        for (BarrelPlungerInteractable* b : level->GetComponentsInChildren<BarrelPlungerInteractable>())
            barrels.push_back({&b->transform(), b->transform().position()});
    }
    Events::PlayButtonPressed.Call();
    size_t seen = recorder.Records().size();
    bool exploding = false;
    for (float t = 0; t < kLevelSeconds; t += kFrame) {
        game.Frame();
        for (Resting& r : barrels) {
            const Engine::Transform* barrel = r.barrel.Get();
            if (!barrel || r.reported || glm::distance(barrel->position(), r.at) < kRollLimit) continue;
            r.reported = true;
            problem("an idle run: the barrel set down at " + Where(r.at) + " rolled away to " +
                    Where(barrel->position()) + " by itself (the rider " + stage() + ")");
        }
        bool caught = false;
        for (; seen < recorder.Records().size(); ++seen) {
            const Korvask::EventRecorder::Record& r = recorder.Records()[seen];
            if (r.name == "GamePostSucceed") return;
            if (r.name == "PlayerWaitsForRevive") caught = true;
            if (r.name == "EnemyKilled") {
                const nlohmann::json& enemy = r.args.at(0);
                const std::string at = enemy.is_array() && enemy.size() == 4
                                           ? Where({enemy[1].get<float>(), enemy[2].get<float>(), enemy[3].get<float>()})
                                           : std::string("somewhere");
                problem("an idle run: an enemy of stage " + std::to_string(r.args.at(1).get<int>() + 1) +
                        " died at " + at + " with no shot fired (the rider " + stage() + ")");
            }
        }
        const auto effects = Korvask::Pool::PoolsManager::GetActiveElements<BarrelExplosionParticle>();
        if (!effects.empty() && !exploding) {
            problem("an idle run: a barrel exploded at " + Where(effects.front()->transform().position()) +
                    " with no shot fired (the rider " + stage() + ")");
        }
        exploding = !effects.empty();
        if (caught) {
            // A watched ad's revive: the stage's enemies die and the ride goes on.
            Events::PreReviveAccepted.Call();
            Events::PostReviveAccepted.Call();
            seen = recorder.Records().size();
        }
    }
    problem("an idle run did not reach the finish in " + std::to_string(static_cast<int>(kLevelSeconds)) +
            " s (the rider " + stage() + ")");
}

}  // namespace

std::vector<ContentProblem> LevelIdleRun::CheckAll(const std::string& scenePath) {
    std::vector<ContentProblem> problems;
    const std::vector<std::string> levels = LevelContentCheck::LevelsOf(scenePath, problems);
    if (levels.empty()) return problems;
    IdleGame game;
    Korvask::EventRecorder recorder;
    game.Load(scenePath);
    // The scene builds the first level behind its splash; each won level leads to the next.
    if (!RunUntil(game, recorder, 0, "PostPostReset", kResetSeconds)) {
        problems.push_back({scenePath, "", "an idle run: the first level was never built"});
        return problems;
    }
    const size_t count = levels.size() * kLoops;
    for (size_t i = 0; i < count; ++i) {
        const size_t before = problems.size();
        PlayIdly(game, recorder, levels[i % levels.size()], i >= levels.size(), problems);
        if (problems.size() > before && !GameManager::IsGameSucceed()) break;  // stuck: the next level never comes
        if (i + 1 == count) break;
        const size_t from = recorder.Records().size();
        Events::ResetAvailable.Call();
        Events::RequestReset.Call();
        if (!RunUntil(game, recorder, from, "PostPostReset", kResetSeconds)) {
            problems.push_back({levels[(i + 1) % levels.size()], "", "an idle run: the level was never built"});
            break;
        }
        recorder.Clear();
    }
    return problems;
}

}  // namespace Vandrel
