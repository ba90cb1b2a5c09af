#pragma once
// A physics body on a GameObject: simulated (moved by gravity, forces, contacts and
// joints, its pose written back to the Transform after every physics step) or kinematic
// (following its Transform, and so any animated parent, at every step).
//
// Owned by its GameObject. It takes part in the current Runtime's PhysicsWorld while it
// is enabled and its object is active: deactivating the object takes it out of the
// simulation and out of queries, reactivating brings it back. Destroying it destroys
// every joint that involves it. Keep a Ref<Rigidbody>, not a pointer, past the frame.
// The component holds its settings; the world owns its simulation record (the Bullet
// body and its motion), which the component reaches by handle.
//
// Shape rule: the colliders on the body's own object make up its shape; colliders on
// child objects are not part of it (give each moving part its own body, as enemy parts
// do). A collider on an object without a body is static (it still follows its Transform
// when game code moves it).
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsHandle.h"

class btRigidBody;

namespace Engine {

class Collider;
class PhysicsWorld;

/// How AddForce and AddTorque change the motion.
enum class ForceMode {
    Force,           ///< continuous force (newtons) over the next step, scaled by mass
    Acceleration,    ///< continuous acceleration over the next step, mass ignored
    Impulse,         ///< instant impulse (newton-seconds), scaled by mass
    VelocityChange,  ///< instant velocity change, mass ignored
};

/// How hard the world tries not to let a fast body pass through thin colliders.
enum class CollisionDetectionMode {
    Discrete,               ///< positions at the end of each step only
    Continuous,             ///< swept tests for fast bodies (Bullet CCD)
    ContinuousDynamic,      ///< as Continuous (Bullet treats both alike)
    ContinuousSpeculative,  ///< as Continuous (Bullet treats both alike)
};

/// Kept for content; the world always places bodies at their latest step pose.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

/// Freeze flags for Rigidbody::SetConstraints, combinable with |.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;
    std::string TypeName() const override { return "Rigidbody"; }

    // Lifecycle
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Settings
    /// Mass in kilograms (default 1); must be positive.
    float mass() const { return mass_; }
    void SetMass(float value);
    /// Linear drag: the fraction of speed lost is about 1 - e^-drag per second.
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    /// Whether the world's gravity pulls this body (default true).
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    /// Kinematic bodies follow their Transform and push simulated ones; simulated ones
    /// are moved by physics. Switching clears both velocities.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);
    /// RigidbodyConstraints flags.
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation value) { interpolation_ = value; }

    // Motion
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& value);
    /// Radians per second about the world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& value);
    /// The body's pose in the simulation (its Transform's, until the body first joins).
    glm::vec3 position() const;
    glm::quat rotation() const;
    /// Teleports the body (and its Transform) at once.
    void SetPosition(const glm::vec3& value);
    void SetRotation(const glm::quat& value);
    /// Moves the body to this pose during the next physics step; a kinematic body sweeps
    /// there with the matching velocity, pushing what is in the way. The Transform is
    /// updated by that step.
    void MovePosition(const glm::vec3& value);
    void MoveRotation(const glm::quat& value);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Sleeping
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Introspection
    /// True while the body takes part in the simulation.
    bool inWorld() const;
    /// The colliders making up the body's shape, in compound order.
    const std::vector<Collider*>& shapeColliders() const;
    /// The Bullet body, once the body has been enabled; for tools and tests.
    btRigidBody* bulletBody() const;
    /// The world holding this body's record and the record's handle (none before the
    /// body first joins a world, and again once that world is gone).
    const PhysicsBinding& physicsBinding() const { return binding_; }

private:
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    int constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;

    PhysicsBinding binding_;
};

}  // namespace Engine
