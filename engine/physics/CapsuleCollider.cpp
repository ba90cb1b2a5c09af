/*
 * Builds a Bullet capsule from a radius, a full height and an axis. Each setter checks its value
 * before storing it, so a rejected one leaves the collider as it was.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Exceptions.h"

namespace Engine {

void CapsuleCollider::SetRadius(float value) {
    if (value < 0) throw InvalidArgumentError("CapsuleCollider radius must not be negative on '" + name() + "'");
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (value < 0) throw InvalidArgumentError("CapsuleCollider height must not be negative on '" + name() + "'");
    height_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        throw OutOfRangeError("CapsuleCollider direction " + std::to_string(axis) + " is not 0, 1 or 2 on '" +
                              name() + "'");
    }
    direction_ = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape() const {
    const float r = std::max(radius_, 1e-4f);
    // Bullet takes the distance between the centres of the two ends, so both radii come off:
    // height 2 and radius 0.5 give 1. A height below two radii gives 0, which is a sphere.
    const float cylinder = std::max(0.0f, height_ - 2.0f * r);
    switch (direction_) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

glm::vec3 CapsuleCollider::ShapeScaling(const glm::vec3& lossyScale) const {
    // The radius follows the larger of the two cross axes, the length its own axis.
    glm::vec3 s = glm::abs(lossyScale);
    // Picks the two axes other than direction_: for 1 (Y) they are 2 and 0, so a scale of (2, 3,
    // -4) becomes (4, 3, 4).
    const int a = (direction_ + 1) % 3;
    const int b = (direction_ + 2) % 3;
    const float radial = std::max(s[a], s[b]);
    s[a] = radial;
    s[b] = radial;
    return s;
}

}  // namespace Engine
