#pragma once
// What the physics world knows about one Bullet collision object: which component it
// stands for, its layer and its kind. Bullet objects point at their tag through their
// user pointer; the tag lives in the world's record of the body or collider.
#include <cstdint>

class btCollisionObject;

namespace Engine {

class PhysicsWorld;
class Rigidbody;
class Collider;

struct PhysicsTag {
    /// Kind bits, read by the broadphase filter and the queries.
    enum Flags : std::uint32_t {
        kTrigger = 1u << 0,  ///< a trigger collider: reports overlaps, never pushes
        kBody = 1u << 1,     ///< belongs to a Rigidbody (its core or one of its trigger colliders)
        kDynamic = 1u << 2,  ///< the core of a simulated (non-kinematic) body
        kNoShape = 1u << 3,  ///< the core of a body without solid colliders: touches nothing
    };

    PhysicsWorld* world = nullptr;
    /// The owning body; null for colliders on objects without one.
    Rigidbody* body = nullptr;
    /// The collider of a stand-alone or trigger object; null for a body core, whose
    /// colliders are told apart by compound child index.
    Collider* collider = nullptr;
    int layer = 0;
    std::uint32_t flags = 0;

    static const PhysicsTag* Of(const btCollisionObject* object);
};

}  // namespace Engine
