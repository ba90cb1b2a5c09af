/*
 * Makes levels harder once the level number has run past the list of templates. Apply works on an
 * already built level: it sets the speed factor, groups the ordinary spawners by stage, then
 * places copies behind them. The loop number, speed and enemy count come from helpers that work
 * only from their arguments, while the tuning values come from the registered settings; without
 * those, a level keeps speed 1 and its own enemies.
 */
#include "game/flow/LevelLoop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/LevelLoopSettings.h"

namespace Vandrel {

namespace {
const LevelLoopSettings* Settings() {
    auto& map = Korvask::Scriptable::ScriptableManager::Scriptables();
    const auto it = map.find(std::type_index(typeid(LevelLoopSettings)));
    return it == map.end() ? nullptr : static_cast<const LevelLoopSettings*>(it->second);
}
}  // namespace

int LevelLoop::Loop(int level, int templates) {
    if (templates <= 0 || level < 1) return 1;
    // Levels count from 1, so with 5 templates level 5 is still loop 1 and level 6 starts loop 2.
    return (level - 1) / templates + 1;
}

float LevelLoop::SpeedFactorOf(int level, int templates, const LevelLoopSettings& settings) {
    if (Loop(level, templates) < 2 || settings.laterLoopSpeedFactors.empty()) return 1.0f;
    const size_t inLoop = static_cast<size_t>((level - 1) % templates);
    // Levels beyond the list reuse its last factor: with 5 templates and 2 factors, level 8 has
    // index 2, clamped to 1. The empty check above keeps size() - 1 from wrapping around.
    return settings.laterLoopSpeedFactors[std::min(inLoop, settings.laterLoopSpeedFactors.size() - 1)];
}

int LevelLoop::EnemiesInLaterLoop(int count, const LevelLoopSettings& settings) {
    const int more = static_cast<int>(std::lround(count * static_cast<double>(settings.laterLoopEnemyFactor)));
    // The cap limits only what is added, so a stage already above it keeps its count. With factor
    // 1.5 and cap 4, 3 enemies round to 5 and become 4, while 6 stay 6.
    return std::max(count, std::min(more, settings.laterLoopMostEnemiesPerStage));
}

void LevelLoop::Apply(int level, int templates, Engine::GameObject& spawned) {
    const LevelLoopSettings* settings = Settings();
    // Set before the early return, so a first-loop level goes back to 1 instead of keeping an
    // earlier level's factor.
    speedFactor = settings ? SpeedFactorOf(level, templates, *settings) : 1.0f;
    if (!settings || Loop(level, templates) < 2) return;

    // The template's spawners per stage, in tree order.
    std::map<int, std::vector<EnemySpawner*>> stages;
    spawned.VisitTree(false, [&](const Engine::GameObject& go) {
        // The boss stays one of a kind: nobody is added behind it.
        auto* spawner = go.GetComponent<EnemySpawner>();
        if (spawner && !spawner->SpawnsBoss()) stages[spawner->stageIndex].push_back(spawner);
        return true;
    });
    // Runs after the visit has finished, so added spawners are never counted or copied themselves.
    for (auto& [stage, spawners] : stages) {
        const int extra = EnemiesInLaterLoop(static_cast<int>(spawners.size()), *settings) -
                          static_cast<int>(spawners.size());
        for (int i = 0; i < extra; ++i) {
            const EnemySpawner& original = *spawners[static_cast<size_t>(i) % spawners.size()];
            const Engine::Transform& at = original.transform();
            // Behind: away from where the enemy walks (a spawner faces the player).
            const int row = i / static_cast<int>(spawners.size()) + 1;
            // Copies fill one row behind all originals before starting the next: with 2 spawners
            // and 3 extras, the third stands behind the first spawner at twice the gap.
            const glm::vec3 position = at.position() - at.forward() * (settings->addedEnemyGap * row);
            Engine::Scene& scene = Engine::Runtime::Current().scene();
            scene.BeginBatch();  // fields first, then the spawner wakes and takes its enemy
            Engine::GameObject& go =
                Engine::GameObject::Create(original.gameObject().name() + " (added)", at.parent());
            go.transform().SetPositionAndRotation(position, at.rotation());
            auto& added = go.AddComponent<EnemySpawner>();
            added.stageIndex = stage;
            added.enemyType = original.enemyType;
            scene.EndBatch();
            spdlog::debug("Level {}: an enemy added to stage {} at ({:.2f}, {:.2f}, {:.2f}), behind '{}' at ({:.2f}, {:.2f}, {:.2f})",
                          level, stage, position.x, position.y, position.z, original.gameObject().name(),
                          at.position().x, at.position().y, at.position().z);
        }
    }
}

}  // namespace Vandrel
