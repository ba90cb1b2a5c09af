/*
 * Finds the stage fought against the boss by searching a level object's spawners, not by the level
 * number; the first spawner that stands the boss decides the answer.
 */
#include "game/flow/BossLevel.h"

#include "engine/core/GameObject.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/GenerationManager.h"

namespace Vandrel {

int BossLevel::BossStageOf(const Engine::GameObject& level) {
    for (const EnemySpawner* spawner : level.GetComponentsInChildren<EnemySpawner>(true)) {
        if (spawner->SpawnsBoss()) return spawner->stageIndex;
    }
    return -1;
}

int BossLevel::BossStage() {
    const Engine::GameObject* level = GenerationManager::GetLevelGameObject();
    return level ? BossStageOf(*level) : -1;
}

}  // namespace Vandrel
