/*
 * Forwards focus, pause and scene-load callbacks to the framework's events from one object kept
 * across scene loads.
 */
#include "framework/core/ApplicationManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"

namespace Korvask::Core {

void ApplicationManager::Awake() {
    gameObject().SetDontDestroyOnLoad(true);
    // The id is kept for OnDestroy, because the lambda captures this and must not outlive the
    // component.
    sceneLoadedListener_ = Engine::Runtime::Current().AddSceneLoadedListener([this] { OnSceneLoaded(); });
}

void ApplicationManager::OnDestroy() {
    // The runtime may already be gone during teardown.
    if (Engine::Runtime::HasCurrent()) Engine::Runtime::Current().RemoveSceneLoadedListener(sceneLoadedListener_);
}

void ApplicationManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        Events::ApplicationResumed.Call();
    } else {
        Events::ApplicationPaused.Call();
    }
}

void ApplicationManager::OnApplicationPause(bool paused) {
    // The flag has the opposite sense to hasFocus, so the branches are swapped.
    if (paused) {
        Events::ApplicationPaused.Call();
    } else {
        Events::ApplicationResumed.Call();
    }
}

void ApplicationManager::OnSceneLoaded() { Events::SceneLoaded.Call(); }

void ApplicationManagerLoader::Initialize() {
    auto& context = FrameworkContext::Current();
    // The flag belongs to the context, so each context gets its own object.
    if (context.applicationManagerCreated) return;
    context.applicationManagerCreated = true;
    Engine::GameObject::Create("ApplicationManager").AddComponent<ApplicationManager>();
}

}  // namespace Korvask::Core
