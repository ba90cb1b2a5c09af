#include "engine/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

namespace Engine {

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                const Frames& frames) {
    // Lock the bodies in the relative pose they have now, pivoting at this body's anchor.
    btTransform frameInA = btTransform::getIdentity();
    frameInA.setOrigin(btVector3(frames.anchorInA.x, frames.anchorInA.y, frames.anchorInA.z));
    const btTransform frameInB = b.getCenterOfMassTransform().inverse() * a.getCenterOfMassTransform() * frameInA;
    auto joint = std::make_unique<btFixedConstraint>(a, b, frameInA, frameInB);
    // Firm position correction: a plunger held to a moving target must not trail it.
    for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, btScalar(0.8), axis);
    return joint;
}

}  // namespace Engine
