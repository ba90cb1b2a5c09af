/*
 * Holds the spring's settings on the joint and copies them into the Bullet constraint whenever one
 * exists. Setters clamp negatives to zero and then push; with no constraint the push does nothing,
 * and the stored values go in once one is built.
 */
#include "engine/physics/SpringJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Exceptions.h"
#include "engine/physics/SpringConstraint.h"

namespace Engine {

void SpringJoint::SetSpring(float value) {
    spring_ = std::max(0.0f, value);
    PushSettings();
}

void SpringJoint::SetDamper(float value) {
    damper_ = std::max(0.0f, value);
    PushSettings();
}

void SpringJoint::SetMinDistance(float value) {
    minDistance_ = std::max(0.0f, value);
    PushSettings();
}

void SpringJoint::SetMaxDistance(float value) {
    // A maximum below the minimum is kept as given; SpringConstraint then raises it, so 3 and 1
    // act as a single rest length of 3.
    maxDistance_ = std::max(0.0f, value);
    PushSettings();
}

float SpringJoint::currentDistance() const {
    const auto* spring = static_cast<const SpringConstraint*>(constraint());
    if (!spring) return 0.0f;
    return (spring->WorldAnchorB() - spring->WorldAnchorA()).length();
}

std::unique_ptr<btTypedConstraint> SpringJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                 const Frames& frames) {
    return std::make_unique<SpringConstraint>(a, b, btVector3(frames.anchorInA.x, frames.anchorInA.y, frames.anchorInA.z),
                                              btVector3(frames.anchorInB.x, frames.anchorInB.y, frames.anchorInB.z));
}

// A new SpringConstraint starts with its own default settings, so the joint's must be copied in;
// constraint() has to return it by now.
void SpringJoint::OnConstraintBuilt(btTypedConstraint& /*constraint*/) { PushSettings(); }

void SpringJoint::PushSettings() {
    auto* spring = static_cast<SpringConstraint*>(constraint());
    if (!spring) return;
    spring->SetSettings(SpringConstraint::Settings{spring_, damper_, minDistance_, maxDistance_});
}

}  // namespace Engine
