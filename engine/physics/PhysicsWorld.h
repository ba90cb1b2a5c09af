#pragma once
// The physics simulation of one Runtime, on Bullet. Owned by the Runtime as a subsystem
// (order 10: after the fixed-step tweens). Rigidbody, Collider and Joint components
// join it while they are enabled and active; the first one to need it adds it to the
// current Runtime. Game code normally talks to it through Physics.
//
// Every fixed step (OnFixedStep) it:
//   1. pushes Transform changes into Bullet: kinematic bodies follow their Transforms
//      (also under animated parents), simulated bodies moved by game code are teleported,
//      layer changes are picked up, pending joints are built;
//   2. runs exactly one Bullet step of Time::fixedDeltaTime (no sub-steps, no
//      interpolation);
//   3. writes the poses of simulated bodies back to their Transforms;
//   4. calls OnCollisionEnter for contacts that began, OnTriggerEnter/OnTriggerExit for
//      trigger overlaps that began or ended, on every component of the objects involved.
//      An exception in one callback is logged and ends only that callback.
//
// Layers: 32, all colliding by default; a collider's layer is its GameObject's, read at
// every step. Contacts need a simulated body on one side; trigger reports need a body
// (kinematic counts) on one side.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btPersistentManifold;
class btRigidBody;
class btCollisionShape;

namespace Engine {

class Rigidbody;
class Collider;
class Joint;

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The current Runtime's world, added to it on first use.
    static PhysicsWorld& Current();
    /// The current Runtime's world if it has one (null without a Runtime too).
    static PhysicsWorld* Find();

    int order() const override { return 10; }
    void OnFixedStep() override;

    // Settings
    const glm::vec3& gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& value);
    /// Stops (ignore) or restores collisions and trigger reports between two layers.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// Bit per layer that `layer` collides with.
    std::uint32_t LayerCollisionMask(int layer) const;
    /// Whether queries report triggers when they ask for QueryTriggerInteraction::UseGlobal.
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }

    // Stepping
    /// What one fixed step does (sync, one Bullet step of dt, write-back, callbacks).
    void Step(float dt);
    /// Pushes Transform changes of bodies and colliders into Bullet now (queries do this
    /// themselves, so they see kinematic bodies where their Transforms put them).
    void SyncTransforms();

    // Queries
    /// Closest hit along the ray within maxDistance (infinity allowed) on the layers of
    /// layerMask; false when nothing is hit. `hit` may be null.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);
    /// A line test that treats colliders as solid: a collider that contains or touches
    /// `start` (comes within `radius` of it) is hit at distance 0, the deepest one when
    /// several do, at the nearest point of its surface with the normal pointing out there;
    /// otherwise the closest hit on the way to `end`: of the segment as Raycast finds it,
    /// or, with a radius, of a ball of that radius swept along it (the hit point is where
    /// the ball meets the surface, the distance how far the ball went).
    bool SolidLinecast(const glm::vec3& start, const glm::vec3& end, int layerMask, QueryTriggerInteraction triggers,
                       RaycastHit* hit, float radius = 0.0f);
    /// Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);

    // Introspection
    btDiscreteDynamicsWorld& bulletWorld() { return *world_; }
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    size_t jointCount() const { return joints_.size(); }
    /// Collider pairs touching or overlapping now.
    size_t touchingPairs() const { return contacts_.touchingPairs(); }
    /// Collider pairs the contact tracker holds state for (touching, or changed this step).
    size_t keptPairs() const { return contacts_.keptPairs(); }

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    friend struct PhysicsWorldCallbacks;

    // Bodies
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void DestroyBody(Rigidbody& body);
    void ForgetBody(Rigidbody& body);
    /// Re-applies mass and kind; with `reenter` the body leaves and re-enters Bullet so
    /// the broadphase re-filters its pairs.
    void RefreshBody(Rigidbody& body, bool reenter);
    void RebuildBodyShape(Rigidbody& body);
    void ApplyBodyKind(Rigidbody& body);
    void ApplyBodyScale(Rigidbody& body, const glm::vec3& scale);
    void EnterBody(Rigidbody& body);
    void LeaveBody(Rigidbody& body);
    /// Pushes one body's Transform into Bullet; `stepping` also applies MovePosition.
    void SyncBody(Rigidbody& body, bool stepping);

    // Colliders
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ForgetCollider(Collider& collider);
    /// Re-places the collider after a change of kind, centre or (with newShape) size.
    void RefreshCollider(Collider& collider, bool newShape);
    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void SyncCollider(Collider& collider);
    void PlaceColliderObject(Collider& collider, bool rescale);
    Bounds BoundsOf(const Collider& collider) const;
    Rigidbody* BodyFor(const Collider& collider) const;

    // Joints
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void ForgetJoint(Joint& joint);
    void JointChanged(Joint& joint);
    void BuildJoints();
    void BuildJoint(Joint& joint);
    void DropConstraint(Joint& joint);
    void DropConstraintsOf(Rigidbody& body);

    // Stepping internals
    void SyncAll(bool stepping);
    void WriteBack();
    void DispatchContacts();
    void ReenterEverything();
    void OnManifoldStarted(const btPersistentManifold& manifold);
    void OnManifoldEnded(const btPersistentManifold& manifold);
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    float RayLength(const glm::vec3& origin, float maxDistance) const;
    /// The segment a ray query tests (after syncing moved bodies), or nothing for a
    /// degenerate ray.
    struct QuerySegment {
        glm::vec3 from{0.0f}, to{0.0f};
        float distance = 0;
        bool hitTriggers = false;
    };
    std::optional<QuerySegment> PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           QueryTriggerInteraction triggers);
    /// Closest hit of a ray query on its segment.
    bool ClosestHit(const QuerySegment& segment, int layerMask, RaycastHit* hit);
    bool AcceptsForQuery(const btCollisionObject* object, int layerMask, bool hitTriggers) const;
    bool NeedsPair(const btCollisionObject* a, const btCollisionObject* b) const;

    // Bullet
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    struct Filter;
    std::unique_ptr<Filter> filter_;
    /// A sphere, outside the world, that SolidLinecast places at the line's start.
    std::unique_ptr<btCollisionShape> probeShape_;
    float probeRadius_ = -1.0f;
    std::unique_ptr<btCollisionObject> probe_;

    // Members
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;
    ContactTracker contacts_;
    std::vector<ContactTracker::Event> events_;
    // Kept between steps so a dispatch allocates nothing; a dispatch nested inside a
    // callback (a test stepping from one) uses lists of its own.
    std::vector<ContactTracker::Event> dispatchEvents_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> dispatchSides_;
    Collision collisionA_, collisionB_;
    bool dispatching_ = false;

    // Settings
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerMasks_;
    bool queriesHitTriggers_ = false;
    bool filtersDirty_ = false;
    bool jointsDirty_ = false;
};

}  // namespace Engine
