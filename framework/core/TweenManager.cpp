/*
 * Configures the tween engine once per context and ties it to the application's pause and resume
 * events. Initialize does both; from then on the event handlers pause or play all tweens together,
 * including, on resume, ones that were paused individually.
 */
#include "framework/core/TweenManager.h"

#include "engine/tween/TweenEngine.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"

namespace Korvask::Core {

void TweenManager::Initialize() {
    auto& context = FrameworkContext::Current();
    // The flag guards the subscriptions too: a repeated call in the same context returns before
    // the handlers are added again.
    if (context.tweeningInitialized) return;
    context.tweeningInitialized = true;
    Subscribe();
    InitializeTweening();
}

void TweenManager::Subscribe() {
    Events::ApplicationResumed += Bind(&TweenManager::OnApplicationResumed);
    Events::ApplicationPaused += Bind(&TweenManager::OnApplicationPaused);
}

void TweenManager::InitializeTweening() {
    Engine::TweenEngine& engine = Engine::TweenEngine::Current();
    engine.SetAutoRecycle(false);
    engine.SetSafeMode(false);
    engine.SetLogErrorsOnly(true);
    engine.SetCapacity(500, 100);
    engine.defaultEase = Engine::Ease::Linear;
    engine.defaultUpdateType = Engine::UpdateType::Normal;
    engine.defaultTimeScaleIndependent = false;
    engine.SetSafeMode(false);
}

void TweenManager::OnApplicationPaused() {
    // Without a current engine there is nothing to pause, so the event is ignored.
    if (Engine::TweenEngine::HasCurrent()) Engine::TweenEngine::Current().PauseAll();
}

void TweenManager::OnApplicationResumed() {
    if (Engine::TweenEngine::HasCurrent()) Engine::TweenEngine::Current().PlayAll();
}

}  // namespace Korvask::Core
