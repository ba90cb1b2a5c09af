#pragma once
// Makes the camera rig trail the player in position and rotation with exponential-style
// smoothing, restarting from the origin at every level. Owned by its GameObject (the rig
// root) in the main scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/UpdateType.h"
#include "framework/events/Subscription.h"

namespace Vandrel {

class CameraFollow : public Engine::Component {
public:
    std::string TypeName() const override { return "CameraFollow"; }

    // Lifecycle
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    /// Moves and turns a share moveLerp*dt (rotationLerp*dt) of the way to the player, clamped to [0, 1].
    void UpdatePosition(float deltaTime);
    /// Back to the origin, facing +Z; the following catches up from there.
    void OnReset();

    /// Content writes the update mode by name ("Normal", "Late", "Fixed", "Manual").
    void SetUpdateTypeName(const std::string& value);

    // Serialised fields
    /// Which callback drives the following.
    Engine::UpdateType updateType = Engine::UpdateType::Late;
    /// Position smoothing rate, per second.
    float moveLerp = 5.0f;
    /// Rotation smoothing rate, per second.
    float rotationLerp = 5.0f;

private:
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
