#include "engine/core/TransformChanges.h"

#include <functional>
#include <unordered_set>

#include "engine/core/NodePool.h"
#include "engine/core/ProcessState.h"

namespace Engine::TransformChanges {

namespace {
struct Record {
    // The sets' nodes come from this pool: cleared every step, they are reused rather than
    // freed and allocated again, so a steady frame does not go to the heap.
    using Set = std::unordered_set<Transform*, std::hash<Transform*>, std::equal_to<>, PoolAllocator<Transform*>>;
    NodePool pool;
    int trackers = 0;
    std::vector<Transform*> noted;  // may repeat; Take keeps the first of each
    Set destroyed{Set::allocator_type{pool}};
    Set seen{Set::allocator_type{pool}};  // Take's scratch, kept for its storage
};
Record& State() {
    static Record record;
    return record;
}

// A world that tracks and outlives the reset lowers the count to zero, not below, when it goes.
const ProcessState::Registration registration{"TransformChanges", ProcessState::Layer::Engine,
                                              [] {
                                                  Record& r = State();
                                                  r.trackers = 0;
                                                  r.noted.clear();
                                                  r.destroyed.clear();
                                                  r.seen.clear();
                                              },
                                              [] {
                                                  const Record& r = State();
                                                  return r.trackers == 0 && r.noted.empty() && r.destroyed.empty() &&
                                                         r.seen.empty();
                                              }};
}  // namespace

void Track(bool on) {
    Record& r = State();
    r.trackers += on ? 1 : -1;
    if (r.trackers > 0) return;
    r.trackers = 0;
    r.noted.clear();
    r.destroyed.clear();
}

void Note(Transform* transform) {
    Record& r = State();
    if (r.trackers == 0) return;
    // A new transform may live where a destroyed one did.
    if (!r.destroyed.empty()) r.destroyed.erase(transform);
    r.noted.push_back(transform);
}

void Forget(Transform* transform) {
    Record& r = State();
    if (r.trackers == 0 || r.noted.empty()) return;
    r.destroyed.insert(transform);
}

void Take(std::vector<Transform*>& out) {
    Record& r = State();
    out.clear();
    r.seen.clear();
    for (Transform* t : r.noted) {
        if (r.destroyed.count(t) != 0 || !r.seen.insert(t).second) continue;
        out.push_back(t);
    }
    r.noted.clear();
    r.destroyed.clear();
}

}  // namespace Engine::TransformChanges
