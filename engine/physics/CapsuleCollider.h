#pragma once
// A capsule-shaped collider (a cylinder with half-sphere ends) along one local axis.
// Owned by its GameObject (see Collider for the body rule).
#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    std::string TypeName() const override { return "CapsuleCollider"; }

    /// Radius of the ends and the cylinder (default 0.5).
    float radius() const { return radius_; }
    void SetRadius(float value);
    /// Total length including both ends (default 2); never less than two radii.
    float height() const { return height_; }
    void SetHeight(float value);
    /// Axis of the capsule: 0 = X, 1 = Y (default), 2 = Z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    glm::vec3 ShapeScaling(const glm::vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace Engine
