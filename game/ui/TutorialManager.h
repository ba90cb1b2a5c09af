#pragma once
// Decides whether the tutorial runs: only on level 1 and only when the game settings
// switch it on. A plain component; it fetches the settings when it is created and
// publishes them to the static query. One in the scene (on the tutorial overlay).
#include <string>

#include "engine/core/Component.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class GameSettings;

class TutorialManager : public Engine::Component {
public:
    std::string TypeName() const override { return "TutorialManager"; }

    /// The game settings, stored when a manager is created; null before.
    static inline ContextStatic<const GameSettings*> settings{"TutorialManager.settings"};

    /// Stores the settings.
    void Awake() override;

    /// hasTutorial is set and the current level is 1; false before any manager was created.
    static bool IsTutorial();
};

}  // namespace Vandrel
