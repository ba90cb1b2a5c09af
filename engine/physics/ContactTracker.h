#pragma once
// Which collider pairs touch (solid contacts) or overlap (triggers), kept from Bullet's
// manifold start and end notifications, so a step costs nothing per resting contact.
// Collect() turns the changes since the last call into begin and end events. Owned by
// its PhysicsWorld.
//
// Bullet empties some manifolds at every step (sphere pairs, for one) and refills them
// at once; such a pair stays touching here, and a manifold of a touching pair costs a
// single lookup to restart. A pair is kept only while it touches: once a Collect finds
// it apart, it and its manifolds are dropped, so a long session holds only the pairs
// touching now, whatever came and went before.
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/NodePool.h"
#include "engine/physics/Collision.h"

class btPersistentManifold;
class btCollisionObject;

namespace Engine {

class Collider;

class ContactTracker {
public:
    struct Event {
        Collider* a = nullptr;  ///< the side with the lower instance id (stable order)
        Collider* b = nullptr;
        bool trigger = false;
        bool begin = true;  ///< false: the pair stopped touching (reported for triggers)
        /// Points seen from a (normals point from b toward a); begin events only. A
        /// manifold holds at most four, so they live here rather than on the heap.
        std::array<ContactPoint, 4> contacts{};
        int contactCount = 0;
    };

    /// Sizes the pair and manifold tables for a busy stage at once, so they never grow
    /// their bucket arrays mid-level.
    ContactTracker();

    /// A manifold got its first point. True when it is one already known (same objects
    /// and parts); otherwise the caller resolves its colliders and calls Started.
    bool Restarted(const btPersistentManifold& manifold);
    /// A new manifold got its first point; c0/c1 are the colliders of its body 0 and 1.
    void Started(const btPersistentManifold& manifold, Collider* c0, Collider* c1, bool trigger);
    /// A manifold lost its last point or was released.
    void Ended(const btPersistentManifold& manifold);
    /// Appends the pairs whose touching state changed since the last call.
    void Collect(std::vector<Event>& out);
    /// Drops every pair of a collider leaving the world, without reporting an end.
    void Forget(const Collider* collider);
    void Clear();
    /// Pairs touching as of the last Collect (for tests and tools).
    size_t touchingPairs() const;
    /// Pairs held, touching or not yet collected (for tests and tools).
    size_t keptPairs() const { return pairs_.size(); }

private:
    struct Key {
        Collider* a;
        Collider* b;
        bool trigger;
        bool operator==(const Key& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
        bool Has(const Collider* c) const { return a == c || b == c; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            const auto x = reinterpret_cast<std::uintptr_t>(k.a) * 0x9E3779B97F4A7C15ull;
            const auto y = reinterpret_cast<std::uintptr_t>(k.b);
            return static_cast<size_t>(x ^ (y + 0x632BE59BD9B4E019ull + (x << 6) + (x >> 2))) ^ (k.trigger ? 1u : 0u);
        }
    };
    struct Entry;
    struct State {
        Key key{};
        int count = 0;          // live manifolds of this pair
        bool reported = false;  // touching at the last Collect
        bool queued = false;
        const btPersistentManifold* manifold = nullptr;  // a live manifold, when known
        bool aIsBody0 = true;
        Entry* entries = nullptr;  // this pair's manifolds, linked through Entry::next
    };
    struct Entry {
        const btPersistentManifold* manifold = nullptr;  // its key in manifolds_
        State* state = nullptr;  // pair states are never moved (map nodes)
        const btCollisionObject* body0 = nullptr;
        const btCollisionObject* body1 = nullptr;
        int index0 = -1;
        int index1 = -1;
        bool aIsBody0 = true;
        bool live = false;
        Entry* next = nullptr;  // the pair's next manifold
    };

    void Begin(const btPersistentManifold& manifold, Entry& entry);
    void Queue(State& state);
    static void Unlink(Entry& entry);
    /// Drops a pair that no longer touches, with every manifold entry of it.
    void Drop(State& state);

    // Nodes come from a pool of our own: a pair or manifold never seen before reuses the
    // memory of ones forgotten, and the pool grows in rare, doubling chunks, so stepping a
    // busy stage does not go to the heap.
    template <typename K, typename V, typename Hash = std::hash<K>>
    using PooledMap = std::unordered_map<K, V, Hash, std::equal_to<K>, PoolAllocator<std::pair<const K, V>>>;
    NodePool pool_;
    PooledMap<const btPersistentManifold*, Entry> manifolds_{PoolAllocator<int>{pool_}};
    PooledMap<Key, State, KeyHash> pairs_{PoolAllocator<int>{pool_}};
    std::vector<State*> queue_;
    /// The queue being reported; swapped with queue_ so both keep their storage.
    std::vector<State*> changed_;
};

}  // namespace Engine
