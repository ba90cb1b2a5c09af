#pragma once
// Keeps the persisted count of won levels ("level") and derives the 1-based level number
// from it. A scene component; the count lives in the prefs store and survives restarts.
// A win is counted in the store as soon as it happens, while the level stays on screen
// until the next reset: till then the level number is still the one that was won.
#include <string>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class LevelsManager : public Engine::Component {
public:
    /// Prefs key of the number of won levels; absent means 0.
    static constexpr const char* LevelKey = "level";

    std::string TypeName() const override { return "LevelsManager"; }

    /// The current level number: the stored count of won levels plus one, less the win of
    /// the level still on screen (won and stored, not reset yet).
    static int GetLevel();

    /// Handler of RequestLevelIncrease: one more won level in the store.
    void OnRequestLevelIncrease();

    void Awake() override;

private:
    /// The last RequestLevelIncrease wrote the store; it counts the level on screen while
    /// that level is won (GameManager::IsGameSucceed).
    static inline ContextStatic<bool> winOnScreenStored{"LevelsManager.winOnScreenStored"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
