/*
 * Turns a joint's settings into the anchor frames its constraint is made from, and passes changes
 * to the physics world through binding_. Enabling hands the joint to the current world; from then
 * on a setter marks the record for rebuilding instead of touching Bullet. When the world builds
 * the joint it calls MakeConstraint, which scales the anchors and leaves the kind of constraint to
 * CreateConstraint.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using BulletConvert::ToBt;
using BulletConvert::ToGlm;

namespace {
// v / s for a scale that may be tiny or negative.
glm::vec3 SafeDivide(const glm::vec3& v, const glm::vec3& s) {
    // For example, 4 over a scale of -2 gives 4 / 2 * -1 = -2. A zero scale divides by 1e-4, and
    // the tiny offset makes its sign +1 instead of 0.
    return v / glm::max(glm::abs(s), glm::vec3(1e-4f)) * glm::sign(s + glm::vec3(1e-30f));
}
}  // namespace

Joint::Joint() = default;

Joint::~Joint() {
    if (binding_.world) binding_.world->ForgetJoint(binding_.handle);
}

// Lifecycle

void Joint::Awake() {
    // A joint always moves the body of its own object.
    if (!gameObject().GetComponent<Rigidbody>()) gameObject().AddComponent<Rigidbody>();
}

void Joint::OnEnable() { PhysicsWorld::Current().AddJoint(*this, binding_); }

void Joint::OnDisable() {
    if (binding_.world) binding_.world->RemoveJoint(binding_.handle);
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
    // Before the joint first joins a world there is no record to mark; the settings are read when
    // one is built.
    if (binding_.world) binding_.world->JointChanged(binding_.handle);
}

btTypedConstraint* Joint::constraint() const {
    return binding_.world ? binding_.world->JointConstraint(binding_.handle) : nullptr;
}

std::unique_ptr<btTypedConstraint> Joint::MakeConstraint(btRigidBody& a, const glm::vec3& scaleA, btRigidBody* b,
                                                         const glm::vec3& scaleB) {
    Frames frames;
    const btTransform poseA = a.getWorldTransform();
    frames.anchorInA = anchor_ * scaleA;
    const btVector3 worldAnchor = poseA * ToBt(frames.anchorInA);
    if (b) {
        const btTransform poseB = b->getWorldTransform();
        if (autoConfigureConnectedAnchor_) {
            frames.anchorInB = ToGlm(poseB.inverse() * worldAnchor);
            // Stored unscaled, so multiplying by scaleB gives the same point back (tiny scales
            // aside) if automatic placement is switched off later.
            connectedAnchor_ = SafeDivide(frames.anchorInB, scaleB);
        } else {
            frames.anchorInB = connectedAnchor_ * scaleB;
        }
    } else {
        if (autoConfigureConnectedAnchor_) connectedAnchor_ = ToGlm(worldAnchor);
        // Against the world this is a world point, so no scale applies.
        frames.anchorInB = connectedAnchor_;
    }
    return CreateConstraint(a, b ? *b : btTypedConstraint::getFixedBody(), frames);
}

}  // namespace Engine
