#include "engine/physics/SpringConstraint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace Engine {

namespace {
// Limits closer together than this act as one rest length.
constexpr btScalar kSameLimit = btScalar(1e-5);
// Below this distance the spring direction is undefined; a zero-length spring uses
// three axis rows instead and never needs it.
constexpr btScalar kMinDirection = btScalar(1e-6);
}  // namespace

SpringConstraint::SpringConstraint(btRigidBody& a, btRigidBody& b, const btVector3& anchorInA,
                                   const btVector3& anchorInB)
    : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, a, b), anchorInA_(anchorInA), anchorInB_(anchorInB) {}

btVector3 SpringConstraint::WorldAnchorA() const { return m_rbA.getCenterOfMassTransform() * anchorInA_; }
btVector3 SpringConstraint::WorldAnchorB() const { return m_rbB.getCenterOfMassTransform() * anchorInB_; }

void SpringConstraint::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = 0;
    info->nub = 0;
    mode_ = Mode::Slack;
    if (settings_.spring <= 0 && settings_.damper <= 0) return;
    const btScalar lo = std::max(0.0f, settings_.minDistance);
    const btScalar hi = std::max(lo, btScalar(settings_.maxDistance));
    if (hi <= kSameLimit) {
        // Zero rest length: an isotropic spring, well defined when the anchors meet.
        mode_ = Mode::Point;
        info->m_numConstraintRows = 3;
        info->nub = 3;
        return;
    }
    const btScalar d = (WorldAnchorB() - WorldAnchorA()).length();
    if (d < kMinDirection) return;
    if (d > hi) {
        mode_ = Mode::Stretched;
    } else if (d < lo) {
        mode_ = Mode::Compressed;
    } else {
        return;
    }
    info->m_numConstraintRows = 1;
}

void SpringConstraint::WriteRow(btConstraintInfo2* info, int row, const btVector3& axis, btScalar error,
                                btScalar low, btScalar high) const {
    const int s = row * info->rowskip;
    const btVector3 rA = m_rbA.getCenterOfMassTransform().getBasis() * anchorInA_;
    const btVector3 rB = m_rbB.getCenterOfMassTransform().getBasis() * anchorInB_;
    const btVector3 angA = rA.cross(axis);
    const btVector3 angB = rB.cross(axis);
    for (int k = 0; k < 3; ++k) {
        info->m_J1linearAxis[s + k] = axis[k];
        info->m_J1angularAxis[s + k] = angA[k];
        if (info->m_J2linearAxis) info->m_J2linearAxis[s + k] = -axis[k];
        if (info->m_J2angularAxis) info->m_J2angularAxis[s + k] = -angB[k];
    }

    // Effective inverse mass of the row, as the solver computes it.
    const btScalar k = m_rbA.getInvMass() + m_rbB.getInvMass() +
                       angA.dot(m_rbA.getInvInertiaTensorWorld() * angA * m_rbA.getAngularFactor()) +
                       angB.dot(m_rbB.getInvInertiaTensorWorld() * angB * m_rbB.getAngularFactor());
    info->m_constraintError[s] = 0;
    info->cfm[s] = 0;
    if (k <= SIMD_EPSILON) {
        info->m_lowerLimit[s] = 0;
        info->m_upperLimit[s] = 0;
        return;
    }

    // Implicit spring-damper (a soft constraint): over a step h the impulse solves
    // J v' + gamma * lambda = (beta / h) * C with gamma = 1 / (h (c + h k)) and
    // beta = h k / (c + h k), v' the velocity after the impulse. Bullet's rows are meant
    // for near-rigid softness and diverge for soft springs, so the impulse is solved
    // here for this row alone and handed over as a fixed amount (equal limits).
    const btScalar h = btScalar(1) / info->fps;
    const btScalar stiffness = std::max(0.0f, settings_.spring);
    const btScalar damping = std::max(0.0f, settings_.damper);
    const btScalar denom = damping + h * stiffness;
    const btScalar gamma = btScalar(1) / (h * denom);
    const btScalar beta = h * stiffness / denom;
    // Velocities this step will start from, forces (gravity) included.
    const btVector3 vA = m_rbA.getLinearVelocity() + m_rbA.getTotalForce() * (m_rbA.getInvMass() * h) * m_rbA.getLinearFactor();
    const btVector3 vB = m_rbB.getLinearVelocity() + m_rbB.getTotalForce() * (m_rbB.getInvMass() * h) * m_rbB.getLinearFactor();
    const btVector3 wA = m_rbA.getAngularVelocity() + m_rbA.getInvInertiaTensorWorld() * m_rbA.getTotalTorque() * h * m_rbA.getAngularFactor();
    const btVector3 wB = m_rbB.getAngularVelocity() + m_rbB.getInvInertiaTensorWorld() * m_rbB.getTotalTorque() * h * m_rbB.getAngularFactor();
    const btScalar jv = axis.dot(vA) + angA.dot(wA) - axis.dot(vB) - angB.dot(wB);
    btScalar impulse = (beta * info->fps * error - jv) / (k + gamma);
    impulse = std::clamp(impulse, low, high);
    info->m_lowerLimit[s] = impulse;
    info->m_upperLimit[s] = impulse;
}

void SpringConstraint::getInfo2(btConstraintInfo2* info) {
    const btVector3 delta = WorldAnchorB() - WorldAnchorA();
    switch (mode_) {
        case Mode::Slack:
            return;
        case Mode::Point:
            for (int axis = 0; axis < 3; ++axis) {
                btVector3 n(0, 0, 0);
                n[axis] = 1;
                WriteRow(info, axis, n, delta[axis], -SIMD_INFINITY, SIMD_INFINITY);
            }
            return;
        case Mode::Stretched:
        case Mode::Compressed: {
            const btScalar d = delta.length();
            const btVector3 n = delta / d;
            const btScalar lo = std::max(0.0f, settings_.minDistance);
            const btScalar hi = std::max(lo, btScalar(settings_.maxDistance));
            if (mode_ == Mode::Stretched) {
                // Pulls only: positive impulses draw A toward B.
                WriteRow(info, 0, n, d - hi, 0, SIMD_INFINITY);
            } else {
                WriteRow(info, 0, n, d - lo, -SIMD_INFINITY, 0);
            }
            return;
        }
    }
}

}  // namespace Engine
