#pragma once
// A box-shaped collider. Owned by its GameObject (see Collider for the body rule).
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    std::string TypeName() const override { return "BoxCollider"; }

    /// Full edge lengths in the object's local space (default 1, 1, 1).
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& value);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace Engine
