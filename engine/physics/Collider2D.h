#pragma once
// The 2D twin of Collider, kept as data for 2D ragdoll set-ups (trigger flag, offset);
// nothing collides with it. Owned by its GameObject; its layer is its object's.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Rigidbody2D;

class Collider2D : public Component {
public:
    std::string TypeName() const override { return "Collider2D"; }

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value) { isTrigger_ = value; }
    const glm::vec2& offset() const { return offset_; }
    void SetOffset(const glm::vec2& value) { offset_ = value; }
    /// The Rigidbody2D on this object or the nearest parent, or null.
    Rigidbody2D* attachedRigidbody() const;

private:
    bool isTrigger_ = false;
    glm::vec2 offset_{0.0f};
};

}  // namespace Engine
