#pragma once
// A notification owned by one object for its own listeners, outside the global event
// catalogue (and so not traced): a body part telling its enemy it came off, an enemy
// telling its spawner it died. Same rules as the catalogue's events: handlers run last
// subscribed first, a handler removed during a raise is not run by it, one added during a
// raise waits for the next. A plain member of its owner.
#include <cstddef>
#include <vector>

#include "framework/events/Callback.h"

namespace Vandrel {

class ObjectEvent {
public:
    /// Adds a handler at the end of the list.
    ObjectEvent& operator+=(const Korvask::Callback<>& callback) {
        entries_.push_back({callback, false});
        return *this;
    }

    /// Removes the oldest entry equal to the handler; nothing when there is none.
    ObjectEvent& operator-=(const Korvask::Callback<>& callback) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].removed || !(entries_[i].callback == callback)) continue;
            if (raising_ > 0) {
                entries_[i].removed = true;
            } else {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        }
        return *this;
    }

    /// Runs every handler, most recently subscribed first.
    void Call() {
        ++raising_;
        for (std::size_t i = entries_.size(); i-- > 0;) {
            if (i >= entries_.size() || entries_[i].removed) continue;
            const Korvask::Callback<> callback = entries_[i].callback;
            callback();
        }
        if (--raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    /// Handlers subscribed now.
    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += !e.removed;
        return n;
    }

private:
    struct Entry {
        Korvask::Callback<> callback;
        bool removed;
    };
    std::vector<Entry> entries_;
    int raising_ = 0;
};

}  // namespace Vandrel
