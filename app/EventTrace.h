#pragma once
// Writes every raised catalogue event as one JSON line (--trace-events):
// {"frame":F,"time":T,"event":"Name","args":[...]}. Lines are flushed as they are
// written, so a run that dies still leaves a readable trace.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace App {

class EventTrace {
public:
    /// Opens `target` for writing ("-" is standard output); throws InvalidArgumentError
    /// naming the path when it cannot be written.
    explicit EventTrace(const std::string& target);
    ~EventTrace();
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    /// Writes one line for an event, or for an analytics report ("analytics:level_start",
    /// its parameters in their own order).
    void Write(const std::string& event, const nlohmann::ordered_json& args);
    /// The first write that failed (a full disk), naming the file; empty while all
    /// succeed. Lines after it are dropped; the run goes on and its end reports this.
    const std::string& failure() const { return failure_; }

private:
    std::string target_;
    std::string failure_;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    int observer_ = 0;
};

}  // namespace App
