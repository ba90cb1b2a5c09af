#pragma once
// Replaces the level in the scene at every reset: destroys the old level object (at the
// end of the frame) and builds a fresh copy of the template for the current level number,
// going round the template list in a loop. One in the main scene; the spawned level is
// published in static fields (reset between tests by GameContext).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"
#include "game/flow/Level.h"

namespace Engine {
class Prefab;
}

namespace Vandrel {

class GenerationManager : public Engine::Component {
public:
    std::string TypeName() const override { return "GenerationManager"; }

    /// Level templates in play order (set in the scene); at least one.
    std::vector<const Engine::Prefab*> levels;

    /// The level currently in the scene, or null before the first reset.
    static Level* GetLevel() { return spawnedLevel.value().Get(); }
    /// Its object, or null.
    static Engine::GameObject* GetLevelGameObject() { return spawnedLevelGameObject.value().Get(); }

    /// Index of the template that level number `level` (1-based) plays with `count`
    /// templates: (level - 1) mod count, never negative.
    static int TemplateIndex(int level, int count);

    /// Handler of Reset: DestroySpawnedBlocks, then SpawnLevel.
    void OnReset();
    /// Destroys the level object at the end of this frame and forgets it.
    void DestroySpawnedBlocks();
    /// Builds the template of the current level number; its components wake inside this call.
    void SpawnLevel();

    /// Checks every template (a broken one is reported when the scene loads, not first at
    /// the reset that would build it), then subscribes to Reset.
    void Awake() override;

private:
    static inline ContextStatic<Engine::Ref<Level>> spawnedLevel{"GenerationManager.spawnedLevel"};
    static inline ContextStatic<Engine::Ref<Engine::GameObject>> spawnedLevelGameObject{
        "GenerationManager.spawnedLevelGameObject"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
