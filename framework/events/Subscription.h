#pragma once
// The subscriptions of one owner (a component, a state, a strategy, a service), removed
// together when the owner goes, as EnTT's scoped connections are: no removal has to be
// paired with a subscription by hand. Each one is the engine Connection of one handler in
// one signal (engine/core/Signal.h): a catalogue event, an object's own notification, an
// advertising callback.
//
//     // Awake
//     subscriptions.Add(Events::Reset, this, &PlungerGun::OnReset)
//                  .Add(Events::PointerClick, this, &PlungerGun::OnPointerClick);
//     // nothing in OnDestroy
//
// Adding goes through the signal's own subscribe step (for a catalogue event: the handler
// joins the end of the list, so it runs before those subscribed earlier, and a duplicate is
// logged and added anyway). Removing takes out exactly the entry each subscription made,
// also while the signal is being called. A subscription whose signal has gone (an enemy
// destroyed before its spawner) is simply dropped.
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"
#include "framework/events/Callback.h"

namespace Korvask {

class Subscriptions {
public:
    Subscriptions() = default;
    ~Subscriptions() { Clear(); }
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    /// Subscribes a handler: `Add(Events::StageCleared, Bind(this, &Player::OnStageCleared))`,
    /// or a lambda: `Add(sdk.onSdkInitialized, [this] { ... })`.
    template <class... Args>
    Subscriptions& Add(Engine::Signal<Args...>& signal, const std::type_identity_t<Callback<Args...>>& callback) {
        list_.push_back(signal.Connect(callback));
        return *this;
    }
    /// Subscribes a method of `target`: `Add(Events::StageCleared, this, &Player::OnStageCleared)`.
    template <class... Args, class T, class Method>
    Subscriptions& Add(Engine::Signal<Args...>& signal, T* target, Method method) {
        return Add(signal, Callback<Args...>(target, method));
    }

    /// Removes every subscription, the last added first.
    void Clear() {
        while (!list_.empty()) list_.pop_back();
    }
    std::size_t size() const noexcept { return list_.size(); }
    bool empty() const noexcept { return list_.empty(); }

private:
    std::vector<Engine::Connection> list_;
};

}  // namespace Korvask
