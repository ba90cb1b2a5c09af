#pragma once
// The 2D twin of Rigidbody, kept as data for 2D ragdoll set-ups (velocity, spin, body
// type); nothing simulates it. Owned by its GameObject; its layer is its object's.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    std::string TypeName() const override { return "Rigidbody2D"; }

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D value) { bodyType_ = value; }
    /// True for RigidbodyType2D::Kinematic; setting false makes the body Dynamic.
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool value) { bodyType_ = value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }

    const glm::vec2& velocity() const { return velocity_; }
    void SetVelocity(const glm::vec2& value) { velocity_ = value; }
    /// Degrees per second.
    float angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(float value) { angularVelocity_ = value; }
    float mass() const { return mass_; }
    void SetMass(float value) { mass_ = value; }
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float value) { gravityScale_ = value; }

private:
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    glm::vec2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
};

}  // namespace Engine
