#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Exceptions.h"

namespace Engine {

void BoxCollider::SetSize(const glm::vec3& value) {
    if (value.x < 0 || value.y < 0 || value.z < 0) {
        throw InvalidArgumentError("BoxCollider size must not be negative on '" + name() + "'");
    }
    size_ = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() const {
    const glm::vec3 half = glm::max(size_ * 0.5f, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet keeps the margin inside the box; thin walls need a thin margin.
    const float smallest = std::min(half.x, std::min(half.y, half.z));
    box->setMargin(std::min(0.04f, smallest * 0.2f));
    return box;
}

}  // namespace Engine
