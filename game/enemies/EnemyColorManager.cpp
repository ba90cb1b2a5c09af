/*
 * Copies the settings' start colours into a new shared drawer on wake-up, then hands them out
 * through a static call.
 */
#include "game/enemies/EnemyColorManager.h"

#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/GameSettings.h"

namespace Vandrel {

void EnemyColorManager::Awake() {
    const auto& settings = Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    const std::vector<glm::vec4> palette(settings.enemyStartColor.begin(), settings.enemyStartColor.end());
    // Replacing the drawer drops the old one's progress, so colours already handed out can come up
    // again.
    colors() = std::make_unique<Korvask::Utils::ExclusiveRandom<glm::vec4>>(palette);
}

glm::vec4 EnemyColorManager::GetNextColor() {
    auto& drawer = colors();
    if (!drawer) throw Engine::NullReferenceError("EnemyColorManager: no colour drawer yet (no manager in the scene)");
    return drawer->GetNext();
}

}  // namespace Vandrel
