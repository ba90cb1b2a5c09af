#pragma once
// Names one record the PhysicsWorld keeps (a body, collider or joint): the slot it sits
// in and the generation of the slot when it was made. A slot taken again by a newer record
// moves on a generation, so a handle kept past its record's removal reads as none rather
// than reaching the newer one. A default handle names nothing.
#include <cstdint>
#include <deque>
#include <vector>

namespace Engine {

struct PhysicsHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0: no record

    explicit operator bool() const { return generation != 0; }
    bool operator==(const PhysicsHandle&) const = default;
};

class PhysicsWorld;

/// A component's link to its record: set by the world when the component first joins it,
/// cleared when the record goes (with the component, or with the world).
struct PhysicsBinding {
    PhysicsWorld* world = nullptr;
    PhysicsHandle handle{};
};

/// Records of one kind by handle. Records never move once made (Bullet objects point at
/// parts of them), and a removed record's slot is reused by the next one.
template <class Record>
class RecordPool {
public:
    /// A fresh record and its handle.
    PhysicsHandle Make() {
        std::uint32_t index;
        if (free_.empty()) {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        } else {
            index = free_.back();
            free_.pop_back();
            slots_[index].record = Record{};
        }
        Slot& slot = slots_[index];
        slot.live = true;
        return PhysicsHandle{index, slot.generation};
    }

    /// The record a handle names, or null once it was removed (or for no handle).
    Record* Get(PhysicsHandle handle) {
        if (!handle || handle.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[handle.index];
        return slot.live && slot.generation == handle.generation ? &slot.record : nullptr;
    }
    const Record* Get(PhysicsHandle handle) const { return const_cast<RecordPool*>(this)->Get(handle); }

    /// Drops a record (its Bullet objects with it); the handle reads as none from now on.
    void Remove(PhysicsHandle handle) {
        if (!Get(handle)) return;
        Slot& slot = slots_[handle.index];
        slot.record = Record{};
        slot.live = false;
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(handle.index);
    }

    /// Records alive now.
    size_t size() const { return slots_.size() - free_.size(); }

    /// Calls `visit` on every live record.
    template <class F>
    void ForEach(F&& visit) {
        for (Slot& slot : slots_) {
            if (slot.live) visit(slot.record);
        }
    }

private:
    struct Slot {
        Record record{};
        std::uint32_t generation = 1;
        bool live = false;
    };
    std::deque<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace Engine
