#pragma once
// Content registration of the physics facility: bodies, colliders, joints and their 2D
// twins with their serialised fields. The application calls it once at start-up.
namespace Engine {

/// Registers "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
/// "FixedJoint", "SpringJoint", "Rigidbody2D" and "Collider2D".
void RegisterPhysicsContent();

}  // namespace Engine
