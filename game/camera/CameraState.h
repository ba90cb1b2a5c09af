#pragma once
// One placement of the game camera relative to its rig, authored in MainCameraSettings:
// position, Euler rotation, field of view, and how an animated change to it runs.
// A plain value owned by the settings asset.
#include <glm/glm.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/tween/Ease.h"

namespace Vandrel {

struct CameraState {
    /// Position relative to the camera's parent.
    glm::vec3 localPosition{0.0f};
    /// Rotation relative to the parent, Euler degrees.
    glm::vec3 localRotation{0.0f};
    /// Vertical field of view in degrees.
    float fov = 60.0f;
    /// Seconds an animated change to this state takes.
    float duration = 0.0f;
    /// Curve of an animated change.
    Engine::Ease ease = Engine::Ease::Linear;
    /// Authoring switch: capture the current camera into this state when the asset is edited.
    bool saveState = false;
};

}  // namespace Vandrel

template <>
struct Engine::StructFields<Vandrel::CameraState> {
    static constexpr bool defined = true;
    using Entry =
        std::pair<std::string, std::function<void(Vandrel::CameraState&, const nlohmann::json&, FieldContext&)>>;
    static const std::vector<Entry>& Fields();
};
