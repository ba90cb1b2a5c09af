#pragma once
// The physics simulation of one Runtime, on Bullet. Owned by the Runtime as a subsystem
// (order 10: after the fixed-step tweens). Rigidbody, Collider and Joint components
// join it while they are enabled and active; the first one to need it adds it to the
// current Runtime. Game code normally talks to it through Physics.
//
// The world owns every body's, collider's and joint's simulation record (its Bullet
// objects and what the world keeps of them); a component holds a handle to its record
// and works through the world's calls by handle below. A handle whose record is gone
// reads as none. A record is made when its component first joins and dropped when the
// component is deleted, so a body switched off and on again keeps its motion.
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
// The world is locked while those handlers run. A handler may read the world and query
// it, but what it changes in the simulation (bodies, colliders or joints joining or
// leaving, kind and settings, velocities, forces, teleports, gravity) waits in a queue
// and is applied, in the order asked, once the last handler has returned; so every
// handler of one step sees the world as that step left it. Stepping a locked world is
// refused with an InvalidOperationError.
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
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsTag.h"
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
class btCompoundShape;
class btTypedConstraint;

namespace Engine {

class Rigidbody;
class Collider;
class Joint;
enum class ForceMode;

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

    static constexpr FramePhase kPhase = FramePhase::Physics;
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
    /// Throws InvalidOperationError when called from one of this world's contact handlers.
    void Step(float dt);
    /// True while contact handlers run.
    bool locked() const { return locked_; }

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
    /// Bodies, colliders and joints taking part now.
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    size_t jointCount() const { return joints_.size(); }
    /// Records kept, including those of components switched off for now.
    size_t bodyRecordCount() const { return bodyRecords_.size(); }
    /// Collider pairs touching or overlapping now.
    size_t touchingPairs() const { return contacts_.touchingPairs(); }
    /// Collider pairs the contact tracker holds state for (touching, or changed this step).
    size_t keptPairs() const { return contacts_.keptPairs(); }

    // Bodies, by the handle AddBody gives (the calls that change something are queued
    // while the world is locked; a handle whose record is gone does nothing)
    /// Makes the body's record on its first call (setting `binding`) and has the body take part.
    void AddBody(Rigidbody& body, PhysicsBinding& binding);
    void RemoveBody(PhysicsHandle body);
    /// The body's joints end with it (the body at their other end goes free).
    void DestroyBody(Rigidbody& body);
    /// Drops the record of a body being deleted, at once.
    void ForgetBody(PhysicsHandle body);
    /// Re-applies mass, kind and detection mode; with `reenter` the body leaves and
    /// re-enters Bullet so the broadphase re-filters its pairs.
    void RefreshBody(PhysicsHandle body, bool reenter);
    /// Re-applies drag, freeze flags and gravity.
    void ApplyBodySettings(PhysicsHandle body);
    /// Places the body where its Transform is now.
    void TeleportBody(PhysicsHandle body);
    /// Moves the body during the next step (see Rigidbody::MovePosition) to the position
    /// and rotation given; what is not given comes from a move already waiting, else
    /// from the body's pose now.
    void MoveBody(PhysicsHandle body, const glm::vec3* position, const glm::quat* rotation);
    void SetBodyVelocity(PhysicsHandle body, const glm::vec3& value);
    void SetBodyAngularVelocity(PhysicsHandle body, const glm::vec3& value);
    void StopBody(PhysicsHandle body);
    void AddBodyForce(PhysicsHandle body, const glm::vec3& force, ForceMode mode);
    void AddBodyTorque(PhysicsHandle body, const glm::vec3& torque, ForceMode mode);
    void AddBodyForceAtPosition(PhysicsHandle body, const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode);
    void WakeBody(PhysicsHandle body);
    void SleepBody(PhysicsHandle body);
    glm::vec3 BodyVelocity(PhysicsHandle body) const;
    glm::vec3 BodyAngularVelocity(PhysicsHandle body) const;
    /// The pose in the simulation, or false while the body is out of it.
    bool BodyPose(PhysicsHandle body, glm::vec3& position, glm::quat& rotation) const;
    bool BodyInSimulation(PhysicsHandle body) const;
    bool BodySleeping(PhysicsHandle body) const;
    const std::vector<Collider*>& BodyShapeColliders(PhysicsHandle body) const;
    btRigidBody* BulletBody(PhysicsHandle body) const;

    // Colliders, by the handle AddCollider gives
    void AddCollider(Collider& collider, PhysicsBinding& binding);
    void RemoveCollider(PhysicsHandle collider);
    void ForgetCollider(PhysicsHandle collider);
    /// Re-places the collider after a change of kind, centre or (with newShape) size.
    void RefreshCollider(PhysicsHandle collider, bool newShape);
    bool ColliderInWorld(PhysicsHandle collider) const;
    /// The body the collider belongs to in the world, or null.
    Rigidbody* ColliderBody(PhysicsHandle collider) const;
    Bounds ColliderBounds(PhysicsHandle collider) const;

    // Joints, by the handle AddJoint gives
    void AddJoint(Joint& joint, PhysicsBinding& binding);
    void RemoveJoint(PhysicsHandle joint);
    void ForgetJoint(PhysicsHandle joint);
    /// Marks the joint for rebuilding at the next step.
    void JointChanged(PhysicsHandle joint);
    btTypedConstraint* JointConstraint(PhysicsHandle joint) const;

private:
    friend struct PhysicsWorldCallbacks;

    struct BodyRecord {
        Rigidbody* owner = nullptr;
        PhysicsBinding* binding = nullptr;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<Collider*> shapeColliders;    // solid colliders on its object, compound order
        std::vector<Collider*> triggerColliders;  // trigger colliders following it
        PhysicsTag tag;
        bool member = false;    // taking part in this world (enabled on an active object)
        bool inBullet = false;  // in Bullet's world now
        std::uint64_t syncedVersion = ~std::uint64_t{0};
        glm::vec3 syncedScale{1.0f};
        glm::vec3 preStepVelocity{0.0f};
        int liveJoints = 0;
        bool movePending = false;
        glm::vec3 movePosition{0.0f};
        glm::quat moveRotation{1, 0, 0, 0};
    };
    enum class ColliderRole { None, BodyShape, BodyTrigger, Static };
    struct ColliderRecord {
        Collider* owner = nullptr;
        PhysicsBinding* binding = nullptr;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // stand-alone object (static or body trigger)
        ColliderRole role = ColliderRole::None;
        Rigidbody* body = nullptr;
        PhysicsTag tag;
        bool member = false;
        std::uint64_t syncedVersion = ~std::uint64_t{0};
        glm::vec3 syncedScale{1.0f};
    };
    struct JointRecord {
        Joint* owner = nullptr;
        PhysicsBinding* binding = nullptr;
        std::unique_ptr<btTypedConstraint> constraint;
        Rigidbody* builtA = nullptr;
        Rigidbody* builtB = nullptr;
        bool member = false;
        bool dirty = true;
        bool broken = false;  // a body it joined was destroyed: never rebuilt
    };

    /// A change to the simulation asked for while the world is locked.
    struct Command {
        enum class Op : std::uint8_t {
            AddBody, RemoveBody, DestroyBody, RefreshBody, RefreshBodyEntry, BodySettings, TeleportBody, MoveBody,
            SetVelocity, SetAngularVelocity, StopBody, AddForce, AddTorque, AddForceAtPosition, WakeUp, Sleep,
            AddCollider, RemoveCollider, RefreshCollider, RefreshColliderShape, AddJoint, RemoveJoint, SetGravity,
        };
        Op op;
        PhysicsHandle handle{};
        glm::vec3 a{0.0f}, b{0.0f};
        glm::quat q{1, 0, 0, 0};
        int mode = 0;  // a ForceMode
    };
    /// Queues `command` while the world is locked (true); false when it may run now.
    bool Defer(const Command& command);

    BodyRecord* Record(const Rigidbody& body);
    const BodyRecord* Record(const Rigidbody& body) const;
    ColliderRecord* Record(const Collider& collider);
    JointRecord* Record(const Joint& joint);

    // Bodies
    void JoinBody(BodyRecord& body);
    void LeaveWorld(BodyRecord& body);
    void ApplySettings(BodyRecord& body);
    void ApplyFactors(BodyRecord& body);
    void RebuildBodyShape(BodyRecord& body);
    void ApplyBodyKind(BodyRecord& body);
    void ApplyBodyScale(BodyRecord& body, const glm::vec3& scale);
    void EnterBody(BodyRecord& body);
    void LeaveBody(BodyRecord& body);
    /// Pushes one body's Transform into Bullet; `stepping` also applies MovePosition.
    void SyncBody(BodyRecord& body, bool stepping);
    Collider* ShapeColliderAt(const BodyRecord& body, int childIndex) const;

    // Colliders
    void AttachCollider(ColliderRecord& collider);
    void DetachCollider(ColliderRecord& collider);
    void SyncCollider(ColliderRecord& collider);
    void PlaceColliderObject(ColliderRecord& collider, bool rescale);
    Rigidbody* BodyFor(const Collider& collider);

    // Joints
    void BuildJoints();
    void BuildJoint(JointRecord& joint);
    void DropConstraint(JointRecord& joint);
    void DropConstraintsOf(const Rigidbody& body);

    // Stepping internals
    void SyncAll(bool stepping);
    void WriteBack();
    void DispatchContacts();
    void Deliver(const std::vector<ContactTracker::Event>& events,
                 const std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& sides, Collision& forA, Collision& forB);
    void RunDeferred();
    void Apply(const Command& command);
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

    // Records, and those taking part in the order they joined
    RecordPool<BodyRecord> bodyRecords_;
    RecordPool<ColliderRecord> colliderRecords_;
    RecordPool<JointRecord> jointRecords_;
    std::vector<BodyRecord*> bodies_;
    std::vector<ColliderRecord*> colliders_;
    std::vector<JointRecord*> joints_;
    ContactTracker contacts_;
    std::vector<ContactTracker::Event> events_;
    // Kept between steps so a dispatch allocates nothing.
    std::vector<ContactTracker::Event> dispatchEvents_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> dispatchSides_;
    Collision collisionA_, collisionB_;
    bool locked_ = false;
    std::vector<Command> deferred_;

    // Settings
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerMasks_;
    bool queriesHitTriggers_ = false;
    bool filtersDirty_ = false;
    bool jointsDirty_ = false;
};

}  // namespace Engine
