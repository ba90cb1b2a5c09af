/*
 * Turns each event the catalogue raises into one JSON line on a file or standard output. The
 * constructor opens the target and then subscribes an observer whose callback feeds Write, which
 * other callers may also use directly. The first failed write is kept in failure_, which silences
 * later output.
 */
#include "app/EventTrace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/Exceptions.h"
#include "engine/core/Time.h"
#include "framework/events/Events.h"

namespace App {

EventTrace::EventTrace(const std::string& target) : target_(target) {
    if (target == "-") {
        file_ = stdout;
    } else {
        file_ = std::fopen(target.c_str(), "w");
        if (!file_) {
            // A path the run cannot write is a bad option: refused before the game starts.
            throw Engine::InvalidArgumentError("--trace-events: cannot write " + target + " (" +
                                               std::strerror(errno) + ")");
        }
        ownsFile_ = true;
    }
    // Subscribed last, so a constructor that throws leaves no callback holding a dead object.
    observer_ = Korvask::Events::AddRaiseObserver(
        [this](const Korvask::IEvent& event, const nlohmann::json& args) {
            Write(std::string(event.name), nlohmann::ordered_json(args));
        });
}

EventTrace::~EventTrace() {
    // Unsubscribing comes before the close, so no event can reach a closed file.
    Korvask::Events::RemoveRaiseObserver(observer_);
    if (ownsFile_) {
        std::fclose(file_);
    } else if (file_) {
        std::fflush(file_);
    }
}

void EventTrace::Write(const std::string& event, const nlohmann::ordered_json& args) {
    nlohmann::ordered_json line;
    line["frame"] = Engine::Time::frameCount();
    // Rounded to milliseconds: 1.23456 becomes 1.235.
    line["time"] = std::round(static_cast<double>(Engine::Time::time()) * 1000.0) / 1000.0;
    line["event"] = event;
    line["args"] = args.is_array() ? args : nlohmann::ordered_json::array();
    const std::string text = line.dump() + "\n";
    if (!failure_.empty()) return;
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    // A full disk may show only at the flush, since fwrite can succeed into the buffer. EIO stands
    // in when errno stayed 0.
    if (std::fflush(file_) != 0 || !written)
        failure_ = "--trace-events: cannot write " + (target_ == "-" ? std::string("standard output") : target_) + " (" +
                   std::strerror(errno ? errno : EIO) + ")";
}

}  // namespace App
