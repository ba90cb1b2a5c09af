/*
 * Keeps the observers of all events in one list, plus a flag that lets raises skip building JSON
 * when it is empty.
 */
#include "framework/events/IEvent.h"

#include <utility>

#include <spdlog/spdlog.h>

namespace Korvask {

namespace {

struct ObserverEntry {
    int id;
    IEvent::RaiseObserver observer;
};

std::vector<ObserverEntry>& Observers() {
    static std::vector<ObserverEntry> observers;
    return observers;
}

int g_nextObserverId = 1;

}  // namespace

void IEvent::ThrowSubscribeException() const { spdlog::error("Event duplicate subscription detected: {}", name); }

void IEvent::NotifyRaiseObservers(const IEvent& event, const nlohmann::json& args) {
    // A copy, so an observer may install or remove observers while it runs.
    const std::vector<ObserverEntry> observers = Observers();
    // An observer removed by an earlier one in this pass still gets this raise, while one added
    // during the pass misses it.
    for (const ObserverEntry& entry : observers) entry.observer(event, args);
}

int IEvent::AddRaiseObserver(RaiseObserver observer) {
    const int id = g_nextObserverId++;
    Observers().push_back({id, std::move(observer)});
    observersInstalled_ = true;
    return id;
}

void IEvent::RemoveRaiseObserver(int id) {
    auto& observers = Observers();
    std::erase_if(observers, [id](const ObserverEntry& entry) { return entry.id == id; });
    // Recomputed rather than cleared: with two observers installed, removing one must leave raises
    // notifying the other.
    observersInstalled_ = !observers.empty();
}

}  // namespace Korvask
