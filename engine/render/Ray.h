#pragma once
// A half-line in world space: what a camera casts through a screen point for shooting
// and picking. A plain value.
#include <glm/glm.hpp>

namespace Engine {

struct Ray {
    /// Start point (for camera rays: on the near clipping plane).
    glm::vec3 origin{0.0f};
    /// Unit direction.
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    /// The point `distance` units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
