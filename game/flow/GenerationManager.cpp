#include "game/flow/GenerationManager.h"

#include <spdlog/spdlog.h>

#include "engine/assets/Prefab.h"
#include "framework/events/Events.h"
#include "game/flow/Level.h"
#include "game/flow/LevelLoop.h"
#include "game/flow/LevelsManager.h"

namespace Vandrel {

using Korvask::Events;

int GenerationManager::TemplateIndex(int level, int count) {
    if (count <= 0) throw Engine::OutOfRangeError("GenerationManager.levels is empty: there is no level to build");
    const long long index = (static_cast<long long>(level) - 1) % count;
    return static_cast<int>(index < 0 ? index + count : index);
}

void GenerationManager::Awake() {
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) throw Engine::ContentError("GenerationManager.levels[" + std::to_string(i) + "] is empty");
        Level::ValidateTemplate(*levels[i]);
    }
    subscriptions.Add(Events::Reset, this, &GenerationManager::OnReset);
}

void GenerationManager::OnReset() {
    DestroySpawnedBlocks();
    SpawnLevel();
}

void GenerationManager::DestroySpawnedBlocks() {
    if (Engine::GameObject* old = spawnedLevelGameObject.value().Get()) {
        Engine::GameObject::Destroy(old);
        spawnedLevelGameObject.value().Reset();
    }
}

void GenerationManager::SpawnLevel() {
    const int level = LevelsManager::GetLevel();
    const int index = TemplateIndex(level, static_cast<int>(levels.size()));
    const Engine::Prefab* levelTemplate = levels[static_cast<size_t>(index)];
    if (!levelTemplate) throw Engine::ContentError("GenerationManager.levels[" + std::to_string(index) + "] is empty");
    Level::ValidateTemplate(*levelTemplate);

    Engine::GameObject& spawned = levelTemplate->Instantiate();
    LevelLoop::Apply(level, static_cast<int>(levels.size()), spawned);
    spawnedLevelGameObject.value().Reset(&spawned);
    spawnedLevel.value().Reset(spawned.GetComponent<Level>());
    spdlog::info("Level {} built from template {} ({})", level, index, levelTemplate->path());
}

}  // namespace Vandrel
