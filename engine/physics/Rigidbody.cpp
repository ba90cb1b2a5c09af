#include "engine/physics/Rigidbody.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using BulletConvert::ToBt;
using BulletConvert::ToGlm;

namespace {
// Drag is "fraction of speed lost per second ~ 1 - e^-drag"; Bullet's damping is the
// fraction lost per second directly.
btScalar DampingFromDrag(float drag) { return btScalar(1) - std::exp(-std::max(0.0f, drag)); }
}  // namespace

Rigidbody::Rigidbody() {
    tag_.body = this;
    tag_.flags = PhysicsTag::kBody | PhysicsTag::kDynamic;
}

Rigidbody::~Rigidbody() {
    if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Dispatching()) world->ForgetBody(*this);
}

// Lifecycle

void Rigidbody::OnEnable() { PhysicsWorld::Current().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = WorldForChange()) world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    // By now OnDisable has taken the body out; the world still owes its joints an end.
    if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Find()) world->DestroyBody(*this);
}

// Settings

void Rigidbody::SetMass(float value) {
    if (!(value > 0.0f)) throw InvalidArgumentError("Rigidbody mass must be positive on '" + name() + "'");
    mass_ = value;
    if (PhysicsWorld* world = WorldForChange()) world->RefreshBody(*this, false);
}

void Rigidbody::SetDrag(float value) {
    drag_ = std::max(0.0f, value);
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = std::max(0.0f, value);
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    ApplySettings();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    Stop();
    // The broadphase filter depends on the kind, so the body re-enters the world.
    if (PhysicsWorld* world = WorldForChange()) world->RefreshBody(*this, true);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    collisionDetectionMode_ = value;
    if (PhysicsWorld* world = WorldForChange()) world->RefreshBody(*this, false);
}

void Rigidbody::SetConstraints(int flags) {
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    ApplySettings();
}

PhysicsWorld* Rigidbody::WorldForChange() const { return world_ ? world_ : PhysicsWorld::Dispatching(); }

bool Rigidbody::Deferred(PhysicsWorld::Command::Op op, const glm::vec3& a, const glm::vec3& b, int mode) {
    PhysicsWorld* world = WorldForChange();
    return world && world->Defer({op, this, a, b, mode});
}

void Rigidbody::ApplySettings() {
    if (Deferred(PhysicsWorld::Command::Op::BodySettings)) return;
    ApplyDamping();
    ApplyFactors();
    ApplyGravity();
}

void Rigidbody::Stop() {
    if (Deferred(PhysicsWorld::Command::Op::StopBody)) return;
    if (!body_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
}

void Rigidbody::ApplyDamping() {
    if (body_) body_->setDamping(DampingFromDrag(drag_), DampingFromDrag(angularDrag_));
}

void Rigidbody::ApplyFactors() {
    if (!body_) return;
    auto axis = [this](int flag) { return (constraints_ & flag) ? btScalar(0) : btScalar(1); };
    using namespace RigidbodyConstraints;
    body_->setLinearFactor(btVector3(axis(FreezePositionX), axis(FreezePositionY), axis(FreezePositionZ)));
    body_->setAngularFactor(btVector3(axis(FreezeRotationX), axis(FreezeRotationY), axis(FreezeRotationZ)));
}

void Rigidbody::ApplyGravity() {
    if (!body_) return;
    const bool pulled = useGravity_ && !isKinematic_ && world_;
    body_->setGravity(pulled ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
}

glm::vec3 Rigidbody::ScaleOfObject() const { return transform().lossyScale(); }

Collider* Rigidbody::ShapeColliderAt(int childIndex) const {
    if (shapeColliders_.empty()) return nullptr;
    if (compound_ && childIndex >= 0 && childIndex < static_cast<int>(shapeColliders_.size())) {
        return shapeColliders_[static_cast<size_t>(childIndex)];
    }
    return shapeColliders_.front();
}

// Motion

glm::vec3 Rigidbody::velocity() const {
    return body_ ? ToGlm(body_->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& value) {
    if (Deferred(PhysicsWorld::Command::Op::SetVelocity, value)) return;
    if (!body_ || isKinematic_) return;
    body_->setLinearVelocity(ToBt(value) * body_->getLinearFactor());
    body_->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? ToGlm(body_->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& value) {
    if (Deferred(PhysicsWorld::Command::Op::SetAngularVelocity, value)) return;
    if (!body_ || isKinematic_) return;
    body_->setAngularVelocity(ToBt(value) * body_->getAngularFactor());
    body_->activate(true);
}

glm::vec3 Rigidbody::position() const {
    if (inWorld_) return ToGlm(body_->getWorldTransform().getOrigin());
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (inWorld_) return ToGlm(body_->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::SetPosition(const glm::vec3& value) {
    movePending_ = false;
    transform().SetPosition(value);
    if (world_) world_->TeleportBody(*this);
}

void Rigidbody::SetRotation(const glm::quat& value) {
    movePending_ = false;
    transform().SetRotation(value);
    if (world_) world_->TeleportBody(*this);
}

void Rigidbody::MovePosition(const glm::vec3& value) {
    if (!movePending_) moveRotation_ = rotation();
    movePending_ = true;
    movePosition_ = value;
}

void Rigidbody::MoveRotation(const glm::quat& value) {
    if (!movePending_) movePosition_ = position();
    movePending_ = true;
    moveRotation_ = glm::normalize(value);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (Deferred(PhysicsWorld::Command::Op::AddForce, force, {}, static_cast<int>(mode))) return;
    if (!body_ || isKinematic_ || !inWorld_) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(f); break;
        case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor()); break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (Deferred(PhysicsWorld::Command::Op::AddTorque, torque, {}, static_cast<int>(mode))) return;
    if (!body_ || isKinematic_ || !inWorld_) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(t); break;
        case ForceMode::Acceleration:
            // Inertia-independent: the torque that gives this angular acceleration.
            body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor()); break;
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (Deferred(PhysicsWorld::Command::Op::AddForceAtPosition, force, worldPoint, static_cast<int>(mode))) return;
    if (!body_ || isKinematic_ || !inWorld_) return;
    const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body_->applyForce(f, rel); break;
        case ForceMode::Acceleration: body_->applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: body_->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: body_->applyImpulse(f * mass_, rel); break;
    }
    body_->activate(true);
}

// Sleeping

bool Rigidbody::IsSleeping() const {
    return body_ && inWorld_ && !isKinematic_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (Deferred(PhysicsWorld::Command::Op::WakeUp)) return;
    if (body_) body_->activate(true);
}

void Rigidbody::Sleep() {
    if (Deferred(PhysicsWorld::Command::Op::Sleep)) return;
    if (!body_ || isKinematic_ || liveJoints_ > 0) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

}  // namespace Engine
