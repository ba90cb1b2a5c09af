#pragma once
// Records every catalogue raise (name and JSON payload, in order) while it is alive. Tests
// use it to assert on what was raised; the event trace writer is built on the same
// observer. Owned by whoever creates it, usually on the stack of a test.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Korvask {

class EventRecorder {
public:
    /// One raise: the event's name and its payload as a JSON array.
    struct Record {
        std::string name;
        nlohmann::json args;
    };

    /// Starts recording.
    EventRecorder();
    /// Stops recording.
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    /// Every raise since construction (or the last Clear), oldest first.
    const std::vector<Record>& Records() const { return records_; }
    /// The names of the recorded raises, oldest first.
    std::vector<std::string> Names() const;
    /// How many raises of this event were recorded.
    std::size_t Count(std::string_view name) const;
    /// Forgets what was recorded so far; keeps recording.
    void Clear() { records_.clear(); }

private:
    std::vector<Record> records_;
    int observerId_ = 0;
};

}  // namespace Korvask
