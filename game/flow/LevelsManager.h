#pragma once
// Keeps the persisted count of won levels ("level") and derives the 1-based level number
// from it. A scene component without state of its own; the count lives in the prefs store
// and survives restarts.
#include <string>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"

namespace Vandrel {

class LevelsManager : public Engine::Component {
public:
    /// Prefs key of the number of won levels; absent means 0.
    static constexpr const char* LevelKey = "level";

    std::string TypeName() const override { return "LevelsManager"; }

    /// The current level number: the stored count of won levels plus one.
    static int GetLevel();

    /// Handler of RequestLevelIncrease: one more won level in the store.
    void OnRequestLevelIncrease();

    void Awake() override;

private:
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
