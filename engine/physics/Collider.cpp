#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collider::Collider() { tag_.collider = this; }

Collider::~Collider() {
    if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Dispatching()) world->ForgetCollider(*this);
}

// Lifecycle

void Collider::OnEnable() { PhysicsWorld::Current().AddCollider(*this); }

// Joining a world may still wait for its contact dispatch to end.
void Collider::OnDisable() {
    if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Dispatching()) world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Dispatching()) world->RemoveCollider(*this);
}

// Settings

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    if (world_) world_->RefreshCollider(*this, false);
}

void Collider::SetCenter(const glm::vec3& value) {
    center_ = value;
    if (world_) world_->RefreshCollider(*this, false);
}

void Collider::ShapeChanged() {
    if (world_) {
        world_->RefreshCollider(*this, true);
    } else {
        shape_.reset();
    }
}

// Relations

Rigidbody* Collider::attachedRigidbody() const {
    if (body_) return body_;
    return GetComponent<Rigidbody>();
}

Bounds Collider::bounds() const {
    if (world_) return world_->BoundsOf(*this);
    // Not in a world: place a fresh shape at the Transform.
    auto shape = CreateShape();
    const glm::vec3 scale = transform().lossyScale();
    shape->setLocalScaling(BulletConvert::ToBt(ShapeScaling(scale)));
    const btTransform pose = BulletConvert::ToBt(transform().TransformPoint(center_), transform().rotation());
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    return Bounds{BulletConvert::ToGlm(lo), BulletConvert::ToGlm(hi)};
}

}  // namespace Engine
