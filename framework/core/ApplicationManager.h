#pragma once
// Turns the platform's focus, pause and scene-loaded notifications into the catalogue's
// ApplicationPaused, ApplicationResumed and SceneLoaded. Lives on the persistent object
// "ApplicationManager" made at start-up; never destroyed during the run.
#include "engine/core/Component.h"

namespace Korvask::Core {

class ApplicationManager : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    void OnSceneLoaded();
    int sceneLoadedListener_ = 0;
};

/// Start-up service that creates the lifecycle object once.
class ApplicationManagerLoader {
public:
    static void Initialize();
};

}  // namespace Korvask::Core
