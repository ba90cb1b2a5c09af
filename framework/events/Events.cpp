/*
 * Expands the catalogue macro twice, to count the events and to list their addresses. Lookup by
 * name, mass unsubscription and the process-state reset all walk that list, while raise observers
 * are passed on to IEvent.
 */
#include "framework/events/Events.h"

#include <algorithm>
#include <utility>

#include "engine/core/ProcessState.h"
#include "engine/core/Transform.h"

namespace Korvask {

namespace {

constexpr std::size_t CountEvents() {
    std::size_t n = 0;
// Each catalogue entry becomes one increment, so three entries would give n = 3.
#define KORVASK_COUNT_EVENT(field, ...) ++n;
    KORVASK_EVENT_CATALOGUE(KORVASK_COUNT_EVENT)
#undef KORVASK_COUNT_EVENT
    return n;
}
static_assert(CountEvents() == Events::kCount, "the catalogue list and kCount disagree");

// The engine's transform is known here, so traces name it by its object.
void InstallTransformFormatter() {
    auto& custom = EventArgFormatter<Engine::Transform*>::custom;
    // A formatter installed earlier is kept, which also makes repeated calls harmless.
    if (custom) return;
    custom = [](Engine::Transform* const& transform) -> nlohmann::json {
        if (!transform) return nullptr;
        return transform->name();
    };
}

}  // namespace

const std::array<IEvent*, Events::kCount>& Events::All() {
#define KORVASK_LIST_EVENT(field, ...) &Events::field,
    static const std::array<IEvent*, kCount> all = {KORVASK_EVENT_CATALOGUE(KORVASK_LIST_EVENT)};
#undef KORVASK_LIST_EVENT
    return all;
}

IEvent* Events::Find(std::string_view name) {
    for (IEvent* event : All())
        if (event->name == name) return event;
    return nullptr;
}

void Events::ResetAllSubscribers() {
    for (IEvent* event : All()) event->ClearSubscribers();
}

int Events::AddRaiseObserver(IEvent::RaiseObserver observer) {
    // Done before registering, so non-null transforms reach the new observer as names, not as the
    // default null.
    InstallTransformFormatter();
    return IEvent::AddRaiseObserver(std::move(observer));
}

void Events::RemoveRaiseObserver(int id) { IEvent::RemoveRaiseObserver(id); }

namespace {
const Engine::ProcessState::Registration registration{
    "Events", Engine::ProcessState::Layer::Framework, [] { Events::ResetAllSubscribers(); }, [] {
        // The state counts as reset once no catalogue event has a subscriber; raise observers are
        // not looked at.
        const auto& all = Events::All();
        return std::all_of(all.begin(), all.end(), [](const IEvent* e) { return e->SubscriberCount() == 0; });
    }};
}  // namespace

}  // namespace Korvask
