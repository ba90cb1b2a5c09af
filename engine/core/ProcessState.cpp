/*
 * Keeps a list of pointers to live registrations and drives their reset and start-check callbacks.
 * A Registration adds itself on construction and erases itself on destruction, so the list owns
 * nothing. Reset() walks the list once per layer and refuses to run while a FrameScope is alive or
 * another reset is under way. The name queries filter the same list through Names(), which keeps
 * registration order.
 */
#include "engine/core/ProcessState.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

struct Registry {
    /// In registration order.
    std::vector<ProcessState::Registration*> entries;
    // A count rather than a flag, so a frame run inside another keeps resets barred until the
    // outer one ends too.
    int framesRunning = 0;
    bool resetting = false;
};

// Built on first use: registrations come during static initialisation, in whatever order
// their files are initialised.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

constexpr std::array kResetOrder = {ProcessState::Layer::Game, ProcessState::Layer::Framework,
                                    ProcessState::Layer::Engine};

}  // namespace

ProcessState::Registration::Registration(std::string_view name, Layer layer, std::function<void()> reset,
                                         std::function<bool()> atStart)
    : name_(name), layer_(layer), reset_(std::move(reset)), atStart_(std::move(atStart)) {
    if (!reset_ || !atStart_)
        throw std::logic_error("ProcessState: " + std::string(name) + " registers without a reset or a start check");
    auto& entries = TheRegistry().entries;
    if (std::any_of(entries.begin(), entries.end(), [&](const Registration* e) { return e->name_ == name; }))
        throw std::logic_error("ProcessState: " + std::string(name) + " is registered twice");
    // Comes after both checks: a constructor that throws gets no destructor call, so a pointer
    // added earlier would stay in the list and dangle.
    entries.push_back(this);
}

ProcessState::Registration::~Registration() { std::erase(TheRegistry().entries, this); }

ProcessState::FrameScope::FrameScope() { ++TheRegistry().framesRunning; }

ProcessState::FrameScope::~FrameScope() { --TheRegistry().framesRunning; }

void ProcessState::Reset() {
    for (Layer layer : kResetOrder) Reset(layer);
}

void ProcessState::Reset(Layer layer) {
    Registry& registry = TheRegistry();
    if (registry.framesRunning > 0) throw std::logic_error("ProcessState: reset while a frame runs");
    if (registry.resetting) throw std::logic_error("ProcessState: reset from inside a reset");
    registry.resetting = true;
    try {
        // By index, read afresh each time: a reset may end a value that held a
        // registration of its own, and the list shortens under the loop.
        auto& entries = registry.entries;
        for (size_t i = entries.size(); i-- > 0;) {
            // With five entries, if the reset at index 4 removes two, index 3 is past the new end
            // and is skipped, and the walk goes on at index 2.
            if (i >= entries.size()) continue;
            if (entries[i]->layer_ == layer) entries[i]->reset_();
        }
    } catch (...) {
        // Cleared on failure too, or every later Reset would be refused as nested.
        registry.resetting = false;
        throw;
    }
    registry.resetting = false;
}

template <class Keep>
std::vector<std::string_view> ProcessState::Names(Keep keep) {
    std::vector<std::string_view> names;
    for (const Registration* e : TheRegistry().entries)
        if (keep(*e)) names.push_back(e->name_);
    return names;
}

std::vector<std::string_view> ProcessState::NotAtStart() {
    return Names([](const Registration& e) { return !e.atStart_(); });
}

std::vector<std::string_view> ProcessState::NotAtStart(Layer layer) {
    return Names([layer](const Registration& e) { return e.layer_ == layer && !e.atStart_(); });
}

std::vector<std::string_view> ProcessState::Registered() {
    return Names([](const Registration&) { return true; });
}

std::vector<std::string_view> ProcessState::Registered(Layer layer) {
    return Names([layer](const Registration& e) { return e.layer_ == layer; });
}

}  // namespace Engine
