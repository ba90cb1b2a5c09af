#pragma once
// Level progress (0..1) for the progress bar and analytics, measured by a pluggable
// strategy; this game uses one for a single player. One in the main scene; the active
// strategy is process-wide (reset between tests by GameContext) and unsubscribes when it
// is dropped.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/ContextStatic.h"
#include "game/flow/ProgressManagerStrategy.h"

namespace Vandrel {

class ProgressManager : public Engine::Component {
public:
    std::string TypeName() const override { return "ProgressManager"; }

    /// The active strategy's progress; 0 when there is none.
    static float GetProgress() { return *strategy ? strategy->GetProgress() : 0.0f; }
    /// The active strategy, or null before a manager was created.
    static ProgressManagerStrategy* GetStrategy() { return strategy.value().get(); }

    /// Creates the one-player strategy, initialises it and subscribes it.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline ContextStatic<std::unique_ptr<ProgressManagerStrategy>> strategy{"ProgressManager.strategy"};
};

}  // namespace Vandrel
