#pragma once
// A spring between the anchors of two bodies (or a body and a world point): while the
// anchors' distance lies outside [minDistance, maxDistance] a spring force of stiffness
// `spring` pulls (or pushes) it back to the nearest limit, and `damper` resists the
// relative motion along the spring. With both limits at zero the spring draws the two
// anchors together. The spring is solved implicitly, so stiff springs stay stable.
// Owned by its GameObject (see Joint).
#include "engine/physics/Joint.h"

namespace Engine {

class SpringConstraint;

class SpringJoint : public Joint {
public:
    std::string TypeName() const override { return "SpringJoint"; }

    /// Stiffness in newtons per metre (default 10).
    float spring() const { return spring_; }
    void SetSpring(float value);
    /// Damping in newton-seconds per metre (default 0.2).
    float damper() const { return damper_; }
    void SetDamper(float value);
    /// Distance range in which the spring is slack (both default 0).
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float value);
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float value);
    /// Kept for content (default 0.025).
    float tolerance() const { return tolerance_; }
    void SetTolerance(float value) { tolerance_ = value; }

    /// Current distance between the two anchors in the simulation (0 while not built).
    float currentDistance() const;

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                        const Frames& frames) override;
    void OnConstraintBuilt(btTypedConstraint& constraint) override;

private:
    void PushSettings();

    float spring_ = 10.0f;
    float damper_ = 0.2f;
    float minDistance_ = 0.0f;
    float maxDistance_ = 0.0f;
    float tolerance_ = 0.025f;
};

}  // namespace Engine
