#include "engine/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Dispatching()) world->ForgetJoint(*this);
}

// Lifecycle

void Joint::Awake() {
    // A joint always moves the body of its own object.
    if (!gameObject().GetComponent<Rigidbody>()) gameObject().AddComponent<Rigidbody>();
}

void Joint::OnEnable() { PhysicsWorld::Current().AddJoint(*this); }

// Joining a world may still wait for its contact dispatch to end.
void Joint::OnDisable() {
    if (PhysicsWorld* world = world_ ? world_ : PhysicsWorld::Dispatching()) world->RemoveJoint(*this);
}

// Settings

void Joint::SetConnectedBody(Rigidbody* body) {
    if (body == connectedBody_.Get()) return;
    connectedBody_.Reset(body);
    Invalidate();
}

void Joint::SetAnchor(const glm::vec3& value) {
    anchor_ = value;
    Invalidate();
}

void Joint::SetConnectedAnchor(const glm::vec3& value) {
    connectedAnchor_ = value;
    Invalidate();
}

void Joint::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigureConnectedAnchor_ = value;
    Invalidate();
}

void Joint::SetEnableCollision(bool value) {
    enableCollision_ = value;
    Invalidate();
}

Rigidbody* Joint::body() const { return GetComponent<Rigidbody>(); }

void Joint::Invalidate() {
    dirty_ = true;
    if (world_) world_->JointChanged(*this);
}

}  // namespace Engine
