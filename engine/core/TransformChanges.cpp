#include "engine/core/TransformChanges.h"

#include <unordered_set>

namespace Engine::TransformChanges {

namespace {
struct Record {
    int trackers = 0;
    std::vector<Transform*> noted;  // may repeat; Take keeps the first of each
    std::unordered_set<Transform*> destroyed;
    std::unordered_set<Transform*> seen;  // Take's scratch, kept for its storage
};
Record& State() {
    static Record record;
    return record;
}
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
