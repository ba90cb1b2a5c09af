#pragma once
// Bullet constraint behind SpringJoint: a soft distance limit between two anchor points,
// solved implicitly (spring and damper act as the constraint's softness, so any
// stiffness is stable at the fixed step). Owned by its SpringJoint.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace Engine {

class SpringConstraint : public btTypedConstraint {
public:
    struct Settings {
        float spring = 10.0f;
        float damper = 0.2f;
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
    };

    /// Anchors are relative to each body's origin, in its own axes.
    SpringConstraint(btRigidBody& a, btRigidBody& b, const btVector3& anchorInA, const btVector3& anchorInB);

    void SetSettings(const Settings& settings) { settings_ = settings; }
    const Settings& settings() const { return settings_; }
    btVector3 WorldAnchorA() const;
    btVector3 WorldAnchorB() const;

    // btTypedConstraint
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int /*num*/, btScalar /*value*/, int /*axis*/) override {}
    btScalar getParam(int /*num*/, int /*axis*/) const override { return 0; }

private:
    enum class Mode { Slack, Point, Stretched, Compressed };
    void WriteRow(btConstraintInfo2* info, int row, const btVector3& axis, btScalar error, btScalar low,
                  btScalar high) const;

    btVector3 anchorInA_;
    btVector3 anchorInB_;
    Settings settings_;
    Mode mode_ = Mode::Slack;
};

}  // namespace Engine
