#pragma once
// A sphere-shaped collider. Owned by its GameObject (see Collider for the body rule).
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    std::string TypeName() const override { return "SphereCollider"; }

    /// Radius in the object's local space (default 0.5); the largest world scale axis
    /// scales it.
    float radius() const { return radius_; }
    void SetRadius(float value);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    glm::vec3 ShapeScaling(const glm::vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace Engine
