#pragma once
// A named, typed notification of the catalogue: an engine Signal (engine/core/Signal.h)
// with a name, a duplicate-subscription report, the event trace and raising from
// scripts. `Event<>` carries no payload; `Event<int>`, `Event<Enemy*, int>`, ... carry one
// to three values. The catalogue (`Events`) owns every event; components only subscribe
// and raise. A component holds its subscriptions in a `Subscriptions` member, which
// removes them when the component goes (see Subscription.h); `+=` subscribes for the whole
// run (the services that never go), and `-=` takes such a handler out again.
//
//     subscriptions.Add(Events::GameStarted, this, &Player::OnGameStarted);   // creation
//     Events::ApplicationPaused += Korvask::Bind(&AudioManager::OnApplicationPaused);
//     Events::GameStarted.Call();
//
// A raise runs the handlers from the most recently subscribed to the first, under the
// signal's rules for handlers removed or added while it runs. An exception thrown by a
// handler leaves `Call` (the handlers after it in this raise do not run); the frame loop
// catches it around the engine callback that raised the event and goes on.
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/Signal.h"
#include "framework/events/Callback.h"
#include "framework/events/EventArgFormatter.h"
#include "framework/events/IEvent.h"

namespace Korvask {

template <class... Args>
class Event final : public IEvent, public Engine::Signal<Args...> {
    static_assert(sizeof...(Args) <= 3, "events carry at most three payload values");
    using Base = Engine::Signal<Args...>;

public:
    /// The handler type of this event.
    using CallbackType = Callback<Args...>;

    /// Names the event; the subscriber list starts empty.
    constexpr explicit Event(std::string_view eventName) : IEvent(eventName) {}

    /// Subscribes a handler at the end of the list. A handler already in the list is
    /// reported as a duplicate and added again: it then runs twice per raise.
    Event& operator+=(const CallbackType& callback) {
        Base::Add(callback);
        return *this;
    }

    /// Unsubscribes the first (oldest) entry equal to the handler; does nothing when the
    /// handler is not subscribed.
    Event& operator-=(const CallbackType& callback) {
        Base::RemoveFirst(callback);
        return *this;
    }

    /// Raises the event: runs every handler, most recently subscribed first.
    void Call(Args... args) {
        if (HasRaiseObservers()) [[unlikely]] {
            nlohmann::json payload = nlohmann::json::array();
            (payload.push_back(EventArgFormatter<Args>::Format(args)), ...);
            NotifyRaiseObservers(*this, payload);
        }
        Base::Call(args...);
    }

    /// Reports (without throwing) when the handler is already subscribed.
    void DoubleSubscriptionCheck(const CallbackType& callback) const {
        if (Base::CountOf(callback) > 0) ThrowSubscribeException();
    }

    std::size_t SubscriberCount() const override { return Base::SubscriberCount(); }
    std::size_t PayloadArity() const override { return sizeof...(Args); }
    void ClearSubscribers() override { Base::Clear(); }

    void RaiseFromScript(const std::vector<int>& args) override {
        if constexpr ((std::is_same_v<Args, int> && ...)) {
            if (args.size() != sizeof...(Args)) {
                throw Engine::InvalidArgumentError("Event " + std::string(name) + " takes " +
                                                   std::to_string(sizeof...(Args)) + " integer argument(s), got " +
                                                   std::to_string(args.size()));
            }
            RaiseWithInts(args, std::index_sequence_for<Args...>{});
        } else {
            (void)args;
            throw Engine::InvalidArgumentError("Event " + std::string(name) +
                                               " cannot be raised from a script: its payload is not integers");
        }
    }

private:
    // Every subscription, by `+=` or through a Subscription, passes the duplicate check.
    void BeforeAdd(const CallbackType& callback) override { DoubleSubscriptionCheck(callback); }

    template <std::size_t... I>
    void RaiseWithInts(const std::vector<int>& args, std::index_sequence<I...>) {
        Call(args[I]...);
    }
};

}  // namespace Korvask
