/*
 * Drives its own TweenEngine from the frame callbacks, passing each step's clocks, and makes that
 * engine current from construction until destruction.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Time.h"

namespace Engine {

TweenSystem::TweenSystem() : previous_(TweenEngine::HasCurrent() ? &TweenEngine::Current() : nullptr) {
    TweenEngine::SetCurrent(&engine_);
}

TweenSystem::~TweenSystem() {
    // Runs before engine_ is destroyed, whose destructor would leave no engine current. An engine
    // that someone else made current meanwhile is left in place.
    if (TweenEngine::HasCurrent() && &TweenEngine::Current() == &engine_) TweenEngine::SetCurrent(previous_);
}

void TweenSystem::OnFixedStep() {
    // Inside a fixed step both clocks advance by the fixed step.
    engine_.Update(UpdateType::Fixed, Time::fixedDeltaTime(), Time::fixedDeltaTime());
}

void TweenSystem::OnUpdate() { engine_.Update(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenSystem::OnLateUpdate() { engine_.Update(UpdateType::Late, Time::deltaTime(), Time::unscaledDeltaTime()); }

}  // namespace Engine
