#pragma once
// Base of the joints between a body and another body or the world. A joint sits on an
// object with a Rigidbody (one is added if missing) and ties that body to
// connectedBody, or to a fixed point in the world when connectedBody is null.
//
// Owned by its GameObject. It is built at the next physics step (or query) after it was
// added or changed, so set connectedBody and the anchors right after AddComponent. It
// leaves the simulation while either body is out of it and comes back with them; when
// either body is destroyed the joint is destroyed too (the other body goes free). The
// world owns the joint's simulation record (its Bullet constraint), reached by handle.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsHandle.h"

class btTypedConstraint;
class btRigidBody;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    // Lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Settings
    /// The body at the other end, or null for the world.
    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    /// Attachment point in this object's local space.
    const glm::vec3& anchor() const { return anchor_; }
    void SetAnchor(const glm::vec3& value);
    /// Attachment point in connectedBody's local space (world space without one). With
    /// autoConfigureConnectedAnchor it is computed when the joint is built so that both
    /// anchors start at the same place.
    const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const glm::vec3& value);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool value);
    /// Kept for content; Bullet's solver has no such pass.
    bool enablePreprocessing() const { return enablePreprocessing_; }
    void SetEnablePreprocessing(bool value) { enablePreprocessing_ = value; }
    /// Whether the two jointed bodies still collide with each other (default false).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);

    // State
    /// The Rigidbody this joint moves (on the joint's own object).
    Rigidbody* body() const;
    /// True while the joint acts in the simulation.
    bool isActiveInWorld() const { return constraint() != nullptr; }
    /// The world holding this joint's record and the record's handle.
    const PhysicsBinding& physicsBinding() const { return binding_; }

    // What the world builds the record's constraint from
    /// The constraint between this object's body `a` and `b` (the connected body, or the
    /// world for null) as they stand now; with autoConfigureConnectedAnchor the connected
    /// anchor is worked out here. Scales are the objects' world scales.
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, const glm::vec3& scaleA, btRigidBody* b,
                                                      const glm::vec3& scaleB);
    /// Called once the constraint acts, so subclasses can push live settings.
    virtual void OnConstraintBuilt(btTypedConstraint& /*constraint*/) {}

protected:
    /// World placement the joint is built from.
    struct Frames {
        glm::vec3 anchorInA{0.0f};  ///< anchor relative to body A's origin, in A's axes
        glm::vec3 anchorInB{0.0f};  ///< connected anchor relative to B's origin (world point without B)
    };
    /// Makes the Bullet constraint between this object's body `a` and `b` (the connected
    /// body, or Bullet's fixed body for the world).
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                const Frames& frames) = 0;
    /// Marks the joint for rebuilding at the next physics step.
    void Invalidate();
    btTypedConstraint* constraint() const;

private:
    friend void RegisterPhysicsContent();

    Ref<Rigidbody> connectedBody_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 connectedAnchor_{0.0f};
    bool autoConfigureConnectedAnchor_ = true;
    bool enablePreprocessing_ = true;
    bool enableCollision_ = false;

    PhysicsBinding binding_;
};

}  // namespace Engine
