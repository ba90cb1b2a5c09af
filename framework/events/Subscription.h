#pragma once
// Subscriptions that take care of themselves, as EnTT's scoped_connection does for its
// signals: a Subscription is one handler's entry in one event, removed when the
// Subscription is destroyed (or released), so no `-=` has to be paired with the `+=`.
// A component keeps them in one `Subscriptions` member, which goes with the component:
//
//     // Awake
//     subscriptions.Add(Events::Reset, this, &PlungerGun::OnReset)
//                  .Add(Events::PointerClick, this, &PlungerGun::OnPointerClick);
//     // nothing in OnDestroy
//
// Adding goes through the event's own subscribe step: the handler joins the end of the
// list (so it runs before those subscribed earlier) and a duplicate is logged and added
// anyway. Removing takes out exactly the entry this subscription made, also while the
// event is being raised (the handlers before it in the list still run). The events live
// for the whole run, so a subscription never outlives its event.
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/events/Callback.h"
#include "framework/events/Event.h"
#include "framework/events/IEvent.h"

namespace Korvask {

class Subscription {
public:
    Subscription() = default;
    /// Subscribes `callback` to `event` for the life of this object.
    template <class... Args>
    Subscription(Event<Args...>& event, const std::type_identity_t<Callback<Args...>>& callback)
        : event_(&event), id_(event.AddEntry(callback)) {}
    ~Subscription() { Release(); }

    Subscription(Subscription&& other) noexcept : event_(std::exchange(other.event_, nullptr)), id_(other.id_) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Release();
            event_ = std::exchange(other.event_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    /// Removes the entry now; afterwards (and for an empty subscription) does nothing.
    void Release() {
        if (IEvent* event = std::exchange(event_, nullptr)) event->RemoveEntry(id_);
    }
    /// Holds an entry it has not released yet.
    bool IsActive() const noexcept { return event_ != nullptr; }

private:
    IEvent* event_ = nullptr;
    IEvent::EntryId id_ = 0;
};

/// The subscriptions of one owner (a component, a state, a strategy), removed together
/// when it is destroyed or calls Clear().
class Subscriptions {
public:
    Subscriptions() = default;
    ~Subscriptions() { Clear(); }
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    /// Subscribes a handler: `Add(Events::StageCleared, Bind(this, &Player::OnStageCleared))`.
    template <class... Args>
    Subscriptions& Add(Event<Args...>& event, const std::type_identity_t<Callback<Args...>>& callback) {
        list_.emplace_back(event, callback);
        return *this;
    }
    /// Subscribes a method of `target`: `Add(Events::StageCleared, this, &Player::OnStageCleared)`.
    template <class... Args, class T, class Method>
    Subscriptions& Add(Event<Args...>& event, T* target, Method method) {
        return Add(event, Callback<Args...>(target, method));
    }

    /// Removes every subscription, the last added first.
    void Clear() {
        while (!list_.empty()) list_.pop_back();
    }
    std::size_t size() const noexcept { return list_.size(); }
    bool empty() const noexcept { return list_.empty(); }

private:
    std::vector<Subscription> list_;
};

}  // namespace Korvask
