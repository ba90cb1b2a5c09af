#pragma once
// Base of the collision shapes (box, sphere, capsule). Owned by its GameObject; it is
// part of the physics world while enabled and its object is active.
//
// A collider on the same object as a Rigidbody belongs to that body: solid ones make up
// the body's shape, triggers follow the body. A collider on an object without a body is
// static; game code may still move it through its Transform. Shapes scale with the
// object's world scale. Keep a Ref<Collider>, not a pointer, past the current frame.
// The component holds its settings; the world owns its simulation record (shape, Bullet
// object, the body it belongs to), which the component reaches by handle.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsHandle.h"

class btCollisionShape;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // Lifecycle
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Settings
    /// Triggers report OnTriggerEnter/Exit instead of colliding. A switch takes effect
    /// at once (at the latest by the next physics step).
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    /// Shape centre in the object's local space.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& value);

    // Relations
    /// The Rigidbody on this collider's object, or null.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the shape as the world currently places it.
    Bounds bounds() const;
    /// True while the collider takes part in the physics world.
    bool inWorld() const;
    /// The world holding this collider's record and the record's handle.
    const PhysicsBinding& physicsBinding() const { return binding_; }

    // What the world builds the record's shape from
    /// The shape at unit scale, centred on its own origin.
    virtual std::unique_ptr<btCollisionShape> CreateShape() const = 0;
    /// Bullet local scaling for this shape kind given the object's world scale.
    virtual glm::vec3 ShapeScaling(const glm::vec3& lossyScale) const { return glm::abs(lossyScale); }

protected:
    /// Call after a size parameter changed: the shape is rebuilt.
    void ShapeChanged();

private:
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    PhysicsBinding binding_;
};

}  // namespace Engine
