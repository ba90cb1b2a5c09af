#pragma once
// Rotation smoothing shared by the camera rig's components.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vandrel::CameraRotation {

/// Normalised linear interpolation from `from` to `to` by `t` along the shorter arc; t = 1 gives `to`.
inline glm::quat Nlerp(const glm::quat& from, const glm::quat& to, float t) {
    if (t >= 1.0f) return to;
    const glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
    return glm::normalize(from * (1.0f - t) + target * t);
}

}  // namespace Vandrel::CameraRotation
