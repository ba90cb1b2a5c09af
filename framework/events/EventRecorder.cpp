/*
 * Appends each raise to a list through an observer installed in the constructor; the queries scan
 * that list.
 */
#include "framework/events/EventRecorder.h"

#include "framework/events/Events.h"

namespace Korvask {

EventRecorder::EventRecorder() {
    // The lambda captures `this`, so the destructor must remove it, or later raises would write
    // into a destroyed recorder.
    observerId_ = Events::AddRaiseObserver([this](const IEvent& event, const nlohmann::json& args) {
        records_.push_back({std::string(event.name), args});
    });
}

EventRecorder::~EventRecorder() { Events::RemoveRaiseObserver(observerId_); }

std::vector<std::string> EventRecorder::Names() const {
    std::vector<std::string> names;
    names.reserve(records_.size());
    for (const Record& record : records_) names.push_back(record.name);
    return names;
}

std::size_t EventRecorder::Count(std::string_view name) const {
    std::size_t n = 0;
    for (const Record& record : records_)
        if (record.name == name) ++n;
    return n;
}

}  // namespace Korvask
