#include "engine/physics/ContactTracker.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"

namespace Engine {

namespace {
// As many as Bullet's contact pools hold (the busiest level has about 500).
constexpr size_t kExpectedPairs = 1024;
}  // namespace

ContactTracker::ContactTracker() {
    manifolds_.reserve(kExpectedPairs);
    pairs_.reserve(kExpectedPairs);
}

bool ContactTracker::Restarted(const btPersistentManifold& manifold) {
    auto found = manifolds_.find(&manifold);
    if (found == manifolds_.end()) return false;
    Entry& entry = found->second;
    // Point 0 is read without a check, so the manifold must already hold a point when this is
    // called.
    const btManifoldPoint& p = manifold.getContactPoint(0);
    // A released manifold's memory may come back for another pair.
    if (entry.body0 != manifold.getBody0() || entry.body1 != manifold.getBody1() || entry.index0 != p.m_index0 ||
        entry.index1 != p.m_index1) {
        return false;
    }
    // A manifold already live is not counted a second time.
    if (!entry.live) Begin(manifold, entry);
    return true;
}

void ContactTracker::Started(const btPersistentManifold& manifold, Collider* c0, Collider* c1, bool trigger) {
    if (!c0 || !c1 || c0 == c1) return;
    // Instance ids grow with creation order, so the pair's sides come out the same way
    // every run.
    const bool aIsBody0 = c0->GetInstanceId() < c1->GetInstanceId();
    const Key key{aIsBody0 ? c0 : c1, aIsBody0 ? c1 : c0, trigger};
    State& state = pairs_[key];
    state.key = key;
    const btManifoldPoint& p = manifold.getContactPoint(0);
    Entry& entry = manifolds_[&manifold];
    if (entry.state) {
        // The manifold's memory now serves other objects or parts. A live entry here was
        // reused without an end (cannot happen with Bullet's pairing of the two
        // notifications, but a stale count must not survive). The old pair is queued
        // so that Collect reports it or drops it once nothing of it is left.
        if (entry.live) entry.state->count = std::max(0, entry.state->count - 1);
        Unlink(entry);
        Queue(*entry.state);
    }
    entry = Entry{&manifold,         &state,          manifold.getBody0(), manifold.getBody1(), p.m_index0,
                  p.m_index1,        aIsBody0,        false,               state.entries};
    state.entries = &entry;
    Begin(manifold, entry);
}

void ContactTracker::Begin(const btPersistentManifold& manifold, Entry& entry) {
    entry.live = true;
    State& state = *entry.state;
    state.count += 1;
    state.manifold = &manifold;
    state.aIsBody0 = entry.aIsBody0;
    Queue(state);
}

void ContactTracker::Ended(const btPersistentManifold& manifold) {
    auto found = manifolds_.find(&manifold);
    // Manifolds that were never recorded, such as those Started turned away, or that have already
    // ended leave the count alone.
    if (found == manifolds_.end() || !found->second.live) return;
    Entry& entry = found->second;
    entry.live = false;
    State& state = *entry.state;
    state.count = std::max(0, state.count - 1);
    // Another manifold of the same pair may still be live; Collect finds it if needed.
    if (state.manifold == &manifold) state.manifold = nullptr;
    Queue(state);
}

void ContactTracker::Queue(State& state) {
    if (state.queued) return;
    state.queued = true;
    queue_.push_back(&state);
}

void ContactTracker::Unlink(Entry& entry) {
    for (Entry** link = &entry.state->entries; *link; link = &(*link)->next) {
        if (*link == &entry) {
            *link = entry.next;
            break;
        }
    }
    entry.next = nullptr;
}

void ContactTracker::Drop(State& state) {
    for (Entry* entry = state.entries; entry;) {
        Entry* next = entry->next;
        manifolds_.erase(entry->manifold);
        entry = next;
    }
    pairs_.erase(state.key);
}

void ContactTracker::Collect(std::vector<Event>& out) {
    changed_.clear();
    changed_.swap(queue_);
    for (State* s : changed_) {
        State& state = *s;
        state.queued = false;
        const bool touching = state.count > 0;
        if (touching && !state.reported) {
            if (!state.manifold) {
                for (const Entry* entry = state.entries; entry; entry = entry->next) {
                    if (entry->live) {
                        state.manifold = entry->manifold;
                        state.aIsBody0 = entry->aIsBody0;
                        break;
                    }
                }
            }
            Event e{state.key.a, state.key.b, state.key.trigger, true, {}, 0};
            if (state.manifold) {
                const btPersistentManifold& m = *state.manifold;
                const float toA = state.aIsBody0 ? 1.0f : -1.0f;
                const int points = std::min(m.getNumContacts(), static_cast<int>(e.contacts.size()));
                for (int i = 0; i < points; ++i) {
                    const btManifoldPoint& p = m.getContactPoint(i);
                    ContactPoint cp;
                    cp.point = BulletConvert::ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
                    // Bullet's normal points from body 1 toward body 0.
                    cp.normal = BulletConvert::ToGlm(p.m_normalWorldOnB) * toA;
                    cp.separation = p.getDistance();
                    e.contacts[static_cast<size_t>(e.contactCount++)] = cp;
                }
            }
            out.push_back(e);
        } else if (!touching && state.reported) {
            out.push_back(Event{state.key.a, state.key.b, state.key.trigger, false, {}, 0});
        }
        state.reported = touching;
        // Apart now: nothing of the pair is worth keeping. Erasing hands the nodes back to
        // the pool, so a pair that touches again later costs no heap either.
        if (!touching) Drop(state);
    }
    changed_.clear();
}

void ContactTracker::Forget(const Collider* collider) {
    // The queue and the entries point into pairs_, and the filters read the key through those
    // pointers, so pairs_ must be erased last.
    std::erase_if(queue_, [&](const State* s) { return s->key.Has(collider); });
    std::erase_if(manifolds_, [&](const auto& item) { return item.second.state->key.Has(collider); });
    std::erase_if(pairs_, [&](const auto& item) { return item.first.Has(collider); });
}

void ContactTracker::Clear() {
    manifolds_.clear();
    pairs_.clear();
    queue_.clear();
}

size_t ContactTracker::touchingPairs() const {
    size_t n = 0;
    for (const auto& [key, state] : pairs_) n += state.reported ? 1 : 0;
    return n;
}

}  // namespace Engine
