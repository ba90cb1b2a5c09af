#include "engine/physics/ContactTracker.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"

namespace Engine {

void ContactTracker::Started(const btPersistentManifold& manifold, Collider* c0, Collider* c1, bool trigger) {
    if (!c0 || !c1 || c0 == c1) return;
    // Instance ids grow with creation order, so the pair's sides come out the same way
    // every run.
    const bool aIsBody0 = c0->GetInstanceId() < c1->GetInstanceId();
    const Key key{aIsBody0 ? c0 : c1, aIsBody0 ? c1 : c0, trigger};
    manifolds_[&manifold] = Entry{key, aIsBody0};
    State& state = pairs_[key];
    state.count += 1;
    state.manifold = &manifold;
    state.aIsBody0 = aIsBody0;
    Queue(key, state);
}

void ContactTracker::Ended(const btPersistentManifold& manifold) {
    auto found = manifolds_.find(&manifold);
    if (found == manifolds_.end()) return;
    const Key key = found->second.key;
    manifolds_.erase(found);
    auto pair = pairs_.find(key);
    if (pair == pairs_.end()) return;
    State& state = pair->second;
    state.count = std::max(0, state.count - 1);
    // Another manifold of the same pair may still be live; Collect finds it if needed.
    if (state.manifold == &manifold) state.manifold = nullptr;
    Queue(key, state);
}

void ContactTracker::Queue(const Key& key, State& state) {
    if (state.queued) return;
    state.queued = true;
    queue_.push_back(key);
}

void ContactTracker::Collect(std::vector<Event>& out) {
    std::vector<Key> keys;
    keys.swap(queue_);
    for (const Key& key : keys) {
        auto found = pairs_.find(key);
        if (found == pairs_.end()) continue;
        State& state = found->second;
        state.queued = false;
        const bool touching = state.count > 0;
        if (touching && !state.reported) {
            if (!state.manifold) {
                for (const auto& [m, entry] : manifolds_) {
                    if (entry.key == key) {
                        state.manifold = m;
                        state.aIsBody0 = entry.aIsBody0;
                        break;
                    }
                }
            }
            Event e{key.a, key.b, key.trigger, true, {}};
            if (state.manifold) {
                const btPersistentManifold& m = *state.manifold;
                const float toA = state.aIsBody0 ? 1.0f : -1.0f;
                for (int i = 0; i < m.getNumContacts(); ++i) {
                    const btManifoldPoint& p = m.getContactPoint(i);
                    ContactPoint cp;
                    cp.point = BulletConvert::ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
                    // Bullet's normal points from body 1 toward body 0.
                    cp.normal = BulletConvert::ToGlm(p.m_normalWorldOnB) * toA;
                    cp.separation = p.getDistance();
                    e.contacts.push_back(cp);
                }
            }
            out.push_back(std::move(e));
        } else if (!touching && state.reported) {
            out.push_back(Event{key.a, key.b, key.trigger, false, {}});
        }
        state.reported = touching;
        if (!touching) pairs_.erase(found);
    }
}

void ContactTracker::Forget(const Collider* collider) {
    std::erase_if(manifolds_, [&](const auto& item) {
        return item.second.key.a == collider || item.second.key.b == collider;
    });
    std::erase_if(pairs_, [&](const auto& item) { return item.first.a == collider || item.first.b == collider; });
    std::erase_if(queue_, [&](const Key& k) { return k.a == collider || k.b == collider; });
}

void ContactTracker::Clear() {
    manifolds_.clear();
    pairs_.clear();
    queue_.clear();
}

}  // namespace Engine
