#pragma once
// The component on the game's only rendering camera: publishes that camera (shoot rays,
// placing interface items over world points) and places it by the phase of the game,
// at once at every reset and after a revive, animated to the lose placement while the
// player waits for the revive decision. Placements are relative to the camera rig
// above it. Owned by its GameObject in the main scene.
#include <string>

#include "engine/core/Ref.h"
#include "engine/tween/UpdateType.h"
#include "framework/core/Base.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"
#include "game/camera/CameraState.h"

namespace Engine {
class Camera;
}

namespace Vandrel {

class MainCameraSettings;

class MainCamera : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "MainCamera"; }

    // Lifecycle
    void Awake() override;

    /// The game camera, or null before a MainCamera was created.
    static Engine::Camera* Camera();

    /// Abandons any animated change and jumps to `state`.
    void ChangeStateInstantly(const CameraState& state);
    /// Abandons any animated change and animates field of view, position and rotation to `state`.
    void ChangeState(const CameraState& state);

    // Event handlers
    void OnReset();
    void OnGameStarted() {}
    void OnGameSucceed() {}
    void OnGameLosed();
    void OnPreReviveAccepted();

    /// Content writes the update mode by name ("Normal", "Late", "Fixed", "Manual").
    void SetUpdateTypeName(const std::string& value);

    // Serialised fields
    /// Update mode of the animated changes.
    Engine::UpdateType updateType = Engine::UpdateType::Normal;
    const MainCameraSettings* settings = nullptr;

private:
    static Engine::Ref<Engine::Camera>& s_camera() { return published.value(); }
    static inline ContextStatic<Engine::Ref<Engine::Camera>> published{"MainCamera.s_camera"};
    Engine::Camera& OwnCamera() const;
    Korvask::Subscriptions subscriptions;
};

/// The update mode called `name`; InvalidArgumentError naming an unknown one.
Engine::UpdateType UpdateTypeFromName(const std::string& name);

}  // namespace Vandrel
