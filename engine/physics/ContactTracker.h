#pragma once
// Which collider pairs touch (solid contacts) or overlap (triggers), kept from Bullet's
// manifold start and end notifications, so a step costs nothing per resting contact.
// Collect() turns the changes since the last call into begin and end events. Owned by
// its PhysicsWorld.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collision.h"

class btPersistentManifold;

namespace Engine {

class Collider;

class ContactTracker {
public:
    struct Event {
        Collider* a = nullptr;  ///< the side with the lower instance id (stable order)
        Collider* b = nullptr;
        bool trigger = false;
        bool begin = true;  ///< false: the pair stopped touching (reported for triggers)
        /// Points seen from a (normals point from b toward a); begin events only.
        std::vector<ContactPoint> contacts;
    };

    /// A manifold got its first point; c0/c1 are the colliders of its body 0 and body 1.
    void Started(const btPersistentManifold& manifold, Collider* c0, Collider* c1, bool trigger);
    /// A manifold lost its last point or was released.
    void Ended(const btPersistentManifold& manifold);
    /// Appends the pairs whose touching state changed since the last call.
    void Collect(std::vector<Event>& out);
    /// Drops every pair of a collider leaving the world, without reporting an end.
    void Forget(const Collider* collider);
    void Clear();
    /// Pairs touching now (for tests and tools).
    size_t touchingPairs() const { return pairs_.size(); }

private:
    struct Key {
        Collider* a;
        Collider* b;
        bool trigger;
        bool operator==(const Key& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            const auto x = reinterpret_cast<std::uintptr_t>(k.a) * 0x9E3779B97F4A7C15ull;
            const auto y = reinterpret_cast<std::uintptr_t>(k.b);
            return static_cast<size_t>(x ^ (y + 0x632BE59BD9B4E019ull + (x << 6) + (x >> 2))) ^ (k.trigger ? 1u : 0u);
        }
    };
    struct Entry {
        Key key;
        bool aIsBody0;
    };
    struct State {
        int count = 0;          // manifolds of this pair that have points
        bool reported = false;  // touching at the last Collect
        bool queued = false;
        const btPersistentManifold* manifold = nullptr;  // latest live manifold
        bool aIsBody0 = true;
    };

    void Queue(const Key& key, State& state);

    std::unordered_map<const btPersistentManifold*, Entry> manifolds_;
    std::unordered_map<Key, State, KeyHash> pairs_;
    std::vector<Key> queue_;
};

}  // namespace Engine
