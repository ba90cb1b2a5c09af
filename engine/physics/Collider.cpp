/*
 * Passes a collider's lifecycle and settings on to the physics world that holds its record.
 * OnEnable gives binding_ to the current world; later calls go through binding_.world and the
 * handle, and are skipped while no world is bound. Setters store their value before asking for a
 * refresh.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (binding_.world) binding_.world->ForgetCollider(binding_.handle);
}

// Lifecycle

void Collider::OnEnable() { PhysicsWorld::Current().AddCollider(*this, binding_); }

void Collider::OnDisable() {
    if (binding_.world) binding_.world->RemoveCollider(binding_.handle);
}

void Collider::OnDestroy() {
    if (binding_.world) binding_.world->RemoveCollider(binding_.handle);
}

// Settings

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    if (binding_.world) binding_.world->RefreshCollider(binding_.handle, false);
}

void Collider::SetCenter(const glm::vec3& value) {
    center_ = value;
    if (binding_.world) binding_.world->RefreshCollider(binding_.handle, false);
}

void Collider::ShapeChanged() {
    // True asks for a new shape; trigger and centre changes pass false because the shape's size is
    // unaffected.
    if (binding_.world) binding_.world->RefreshCollider(binding_.handle, true);
}

// Relations

Rigidbody* Collider::attachedRigidbody() const {
    if (binding_.world) {
        if (Rigidbody* body = binding_.world->ColliderBody(binding_.handle)) return body;
    }
    // Reached when unbound or when the world reports no body.
    return GetComponent<Rigidbody>();
}

bool Collider::inWorld() const { return binding_.world && binding_.world->ColliderInWorld(binding_.handle); }

Bounds Collider::bounds() const {
    if (inWorld()) return binding_.world->ColliderBounds(binding_.handle);
    // Not in a world: place a fresh shape at the Transform.
    auto shape = CreateShape();
    const glm::vec3 scale = transform().lossyScale();
    shape->setLocalScaling(BulletConvert::ToBt(ShapeScaling(scale)));
    // The centre goes through the full transform, scale included: centre (0, 1, 0) at scale 2,
    // unrotated at the origin, puts a unit box at y 2, spanning 1 to 3.
    const btTransform pose = BulletConvert::ToBt(transform().TransformPoint(center_), transform().rotation());
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    return Bounds{BulletConvert::ToGlm(lo), BulletConvert::ToGlm(hi)};
}

}  // namespace Engine
