/*
 * Builds a Bullet sphere from a local radius and reports each radius change through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Exceptions.h"

namespace Engine {

void SphereCollider::SetRadius(float value) {
    if (value < 0) throw InvalidArgumentError("SphereCollider radius must not be negative on '" + name() + "'");
    radius_ = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() const {
    // Zero passes SetRadius, so the built sphere is kept at 1e-4 or more.
    return std::make_unique<btSphereShape>(std::max(radius_, 1e-4f));
}

glm::vec3 SphereCollider::ShapeScaling(const glm::vec3& lossyScale) const {
    const glm::vec3 s = glm::abs(lossyScale);
    // Scale (1, -3, 2) gives 3 on every axis, so the shape stays round.
    return glm::vec3(std::max(s.x, std::max(s.y, s.z)));
}

}  // namespace Engine
