/*
 * Awake stores the pointer that the static query reads; the query tests it for null before it
 * looks at hasTutorial.
 */
#include "game/ui/TutorialManager.h"

#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelsManager.h"

namespace Vandrel {

void TutorialManager::Awake() {
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
}

bool TutorialManager::IsTutorial() { return settings && settings->hasTutorial && LevelsManager::GetLevel() == 1; }

}  // namespace Vandrel
