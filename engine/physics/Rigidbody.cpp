/*
 * Passes a body's settings and motion on to the physics world that holds its simulation record,
 * reached through the world pointer and handle in the shared binding. Enabling the component hands
 * that binding to the current world; until it names a world, setters only store their value,
 * motion commands are dropped and queries fall back to the Transform or to zero, empty or null
 * results. Setters store first and then call the world with the handle but no value, so that order
 * matters. Disabling, destroying and destructing are separate steps, each with its own world call.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (binding_.world) binding_.world->ForgetBody(binding_.handle);
}

// Lifecycle

void Rigidbody::OnEnable() { PhysicsWorld::Current().AddBody(*this, binding_); }

// The binding is not reset here, so later calls on a disabled body still reach its record.
void Rigidbody::OnDisable() {
    if (binding_.world) binding_.world->RemoveBody(binding_.handle);
}

// A body that was never enabled has no binding, yet joints may involve it, so the running world is
// looked up instead. The call passes the component itself because there may be no handle.
void Rigidbody::OnDestroy() {
    // By now OnDisable has taken the body out; the world still owes its joints an end.
    if (PhysicsWorld* world = binding_.world ? binding_.world : PhysicsWorld::Find()) world->DestroyBody(*this);
}

// Settings

void Rigidbody::SetMass(float value) {
    // Written as a negated comparison so that NaN is rejected along with zero and negatives; the
    // old mass is kept when this throws.
    if (!(value > 0.0f)) throw InvalidArgumentError("Rigidbody mass must be positive on '" + name() + "'");
    mass_ = value;
    if (binding_.world) binding_.world->RefreshBody(binding_.handle, false);
}

// Negative drag is clamped to zero rather than rejected: -2 is stored as 0.
void Rigidbody::SetDrag(float value) {
    drag_ = std::max(0.0f, value);
    if (binding_.world) binding_.world->ApplyBodySettings(binding_.handle);
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = std::max(0.0f, value);
    if (binding_.world) binding_.world->ApplyBodySettings(binding_.handle);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    if (binding_.world) binding_.world->ApplyBodySettings(binding_.handle);
}

void Rigidbody::SetIsKinematic(bool value) {
    // Setting the same kind again must not reach StopBody, which would halt a moving body.
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (!binding_.world) return;
    binding_.world->StopBody(binding_.handle);
    // The broadphase filter depends on the kind, so the body re-enters the world.
    binding_.world->RefreshBody(binding_.handle, true);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    collisionDetectionMode_ = value;
    if (binding_.world) binding_.world->RefreshBody(binding_.handle, false);
}

void Rigidbody::SetConstraints(int flags) {
    // Drops bits outside the six freeze flags: 3 becomes 2, since bit 0 has no flag.
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    if (binding_.world) binding_.world->ApplyBodySettings(binding_.handle);
}

// Motion

glm::vec3 Rigidbody::velocity() const {
    return binding_.world ? binding_.world->BodyVelocity(binding_.handle) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& value) {
    if (binding_.world) binding_.world->SetBodyVelocity(binding_.handle, value);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return binding_.world ? binding_.world->BodyAngularVelocity(binding_.handle) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& value) {
    if (binding_.world) binding_.world->SetBodyAngularVelocity(binding_.handle, value);
}

glm::vec3 Rigidbody::position() const {
    glm::vec3 p;
    glm::quat r;
    // The locals start uninitialized and are read only when BodyPose reports success.
    if (binding_.world && binding_.world->BodyPose(binding_.handle, p, r)) return p;
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    glm::vec3 p;
    glm::quat r;
    if (binding_.world && binding_.world->BodyPose(binding_.handle, p, r)) return r;
    return transform().rotation();
}

// The Transform is written first because TeleportBody receives no pose. Without a world the
// Transform still moves.
void Rigidbody::SetPosition(const glm::vec3& value) {
    transform().SetPosition(value);
    if (binding_.world) binding_.world->TeleportBody(binding_.handle);
}

void Rigidbody::SetRotation(const glm::quat& value) {
    transform().SetRotation(value);
    if (binding_.world) binding_.world->TeleportBody(binding_.handle);
}

// The null rotation leaves that half of the pose unspecified, so this and MoveRotation can be
// called separately. Unlike SetPosition, it does nothing without a world.
void Rigidbody::MovePosition(const glm::vec3& value) {
    if (binding_.world) binding_.world->MoveBody(binding_.handle, &value, nullptr);
}

void Rigidbody::MoveRotation(const glm::quat& value) {
    // Scales the quaternion to unit length, so (2, 0, 0, 0) is passed as (1, 0, 0, 0).
    const glm::quat unit = glm::normalize(value);
    if (binding_.world) binding_.world->MoveBody(binding_.handle, nullptr, &unit);
}

// A force given before the body joins a world is lost, not queued.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (binding_.world) binding_.world->AddBodyForce(binding_.handle, force, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (binding_.world) binding_.world->AddBodyTorque(binding_.handle, torque, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (binding_.world) binding_.world->AddBodyForceAtPosition(binding_.handle, force, worldPoint, mode);
}

// Sleeping

bool Rigidbody::IsSleeping() const { return binding_.world && binding_.world->BodySleeping(binding_.handle); }

void Rigidbody::WakeUp() {
    if (binding_.world) binding_.world->WakeBody(binding_.handle);
}

void Rigidbody::Sleep() {
    if (binding_.world) binding_.world->SleepBody(binding_.handle);
}

// Introspection

bool Rigidbody::inWorld() const { return binding_.world && binding_.world->BodyInSimulation(binding_.handle); }

const std::vector<Collider*>& Rigidbody::shapeColliders() const {
    // Static so that the returned reference outlives the call; bodies without a world share this
    // one empty list.
    static const std::vector<Collider*> none;
    return binding_.world ? binding_.world->BodyShapeColliders(binding_.handle) : none;
}

btRigidBody* Rigidbody::bulletBody() const {
    return binding_.world ? binding_.world->BulletBody(binding_.handle) : nullptr;
}

}  // namespace Engine
