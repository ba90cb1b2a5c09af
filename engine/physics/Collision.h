#pragma once
// What a component is told when a contact begins: the other side of the contact and
// where it touches. Built by the PhysicsWorld for one callback; its pointers stay valid
// until the end of the frame, so wrap them in Ref<T> to keep them longer.
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point of a contact, seen from the object receiving the callback.
struct ContactPoint {
    /// World position, halfway between the two surfaces.
    glm::vec3 point{0.0f};
    /// Contact normal pointing from the other collider toward this one.
    glm::vec3 normal{0.0f};
    /// Distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
};

struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's body, or null when it is static.
    Rigidbody* rigidbody = nullptr;
    /// The other hit object: its body's object, or the collider's own object.
    GameObject* gameObject = nullptr;
    /// Points of the contact as the physics step found them (at least one).
    std::vector<ContactPoint> contacts;
    /// Velocity of the other body relative to this one just before the step that
    /// made the contact (a static side counts as still).
    glm::vec3 relativeVelocity{0.0f};

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
    Transform* transform() const;
};

}  // namespace Engine
