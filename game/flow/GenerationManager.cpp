#include "game/flow/GenerationManager.h"

#include <spdlog/spdlog.h>

#include "engine/assets/Prefab.h"
#include "engine/core/ContentLoad.h"
#include "framework/events/Events.h"
#include "game/flow/Level.h"
#include "game/flow/LevelContentCheck.h"
#include "game/flow/LevelLoop.h"
#include "game/flow/LevelsManager.h"

namespace Vandrel {

using Korvask::Events;

int GenerationManager::TemplateIndex(int level, int count) {
    if (count <= 0) throw Engine::OutOfRangeError("GenerationManager.levels is empty: there is no level to build");
    // Widened before subtracting so the lowest int can't overflow. With 3 templates, level 4 gives
    // 3 % 3 = 0, the first again; level 0 gives -1, which the next line lifts to 2.
    const long long index = (static_cast<long long>(level) - 1) % count;
    return static_cast<int>(index < 0 ? index + count : index);
}

void GenerationManager::Awake() {
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) throw Engine::ContentError("GenerationManager.levels[" + std::to_string(i) + "] is empty");
        Engine::ContentLoad::Run([&] { Level::ValidateTemplate(*levels[i]); });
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

namespace {

/// After a level's build failed: the fault in the content check's words, when the check
/// finds what is wrong with the template (what a part threw waking is seldom as plain).
void RestateInCheckWords(const Engine::Prefab& levelTemplate, bool tutorial) {
    const std::vector<ContentProblem> problems = LevelContentCheck::CheckLevel(levelTemplate.path(), tutorial);
    for (const ContentProblem& p : problems) {
        if (p.ToString().rfind(levelTemplate.path() + ":", 0) != 0) continue;  // another file's, reported already
        Engine::ContentLoad::Restate(p.ToString());
        return;
    }
}

}  // namespace

void GenerationManager::SpawnLevel() {
    // Building a level is a content load: a template that cannot be built ends the run
    // (Engine::ContentLoad) instead of leaving a half-built level to every later frame.
    const bool soundBefore = !Engine::ContentLoad::failed();
    const int level = LevelsManager::GetLevel();
    const int index = TemplateIndex(level, static_cast<int>(levels.size()));
    const Engine::Prefab* levelTemplate = levels[static_cast<size_t>(index)];
    Engine::ContentLoad::Run([&] {
        if (!levelTemplate) throw Engine::ContentError("GenerationManager.levels[" + std::to_string(index) + "] is empty");
        Level::ValidateTemplate(*levelTemplate);
        Engine::GameObject* spawned = nullptr;
        try {
            spawned = &levelTemplate->Instantiate();
        } catch (const std::exception&) {
            if (soundBefore) RestateInCheckWords(*levelTemplate, index == 0);
            throw;
        }
        if (soundBefore && Engine::ContentLoad::failed()) RestateInCheckWords(*levelTemplate, index == 0);
        LevelLoop::Apply(level, static_cast<int>(levels.size()), *spawned);
        spawnedLevelGameObject.value().Reset(spawned);
        spawnedLevel.value().Reset(spawned->GetComponent<Level>());
    });
    spdlog::info("Level {} built from template {} ({})", level, index, levelTemplate->path());
}

}  // namespace Vandrel
