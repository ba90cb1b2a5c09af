#pragma once
// One result of a line or ray test. A plain value filled by Physics::Raycast and
// friends; its pointers stay valid until the end of the frame (the hit components may
// be destroyed then), so wrap them in Ref<T> to keep them longer.
#include <glm/glm.hpp>

namespace Engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RaycastHit {
    /// World point where the line met the collider's surface.
    glm::vec3 point{0.0f};
    /// Surface normal at the point, facing the line's start.
    glm::vec3 normal{0.0f};
    /// Distance from the line's start to the point.
    float distance = 0.0f;
    /// The collider that was hit.
    Collider* collider = nullptr;
    /// The body the collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The hit object: the body's object when the collider belongs to a body, else the
    /// collider's own object. Targets put their reaction components on this object.
    GameObject* gameObject = nullptr;

    /// Transform of gameObject (null when nothing was hit).
    Transform* transform() const;
};

}  // namespace Engine
