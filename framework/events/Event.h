#pragma once
// A named, typed notification with an ordered list of handlers. `Event<>` carries no
// payload; `Event<int>`, `Event<Enemy*, int>`, ... carry one to three values. The
// catalogue (`Events`) owns every event; components only subscribe, unsubscribe and raise.
// A component holds its subscriptions in a `Subscriptions` member, which removes them
// when the component goes (see Subscription.h); `+=` and `-=` are the bare operations.
//
//     subscriptions.Add(Events::GameStarted, this, &Player::OnGameStarted);   // creation
//     Events::GameStarted += Korvask::Bind(this, &Player::OnGameStarted);     // by hand...
//     Events::GameStarted -= Korvask::Bind(this, &Player::OnGameStarted);     // ...and back
//     Events::GameStarted.Call();
//
// A raise runs the handlers from the most recently subscribed to the first. A handler may
// unsubscribe itself (or any other handler) while the raise runs: an entry removed during
// a raise is not run by the rest of it, the others still are. A handler subscribed during
// a raise first runs on the next raise. An exception thrown by a handler leaves `Call`
// (the handlers after it in this raise do not run); the frame loop catches it around the
// engine callback that raised the event and goes on.
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "framework/events/Callback.h"
#include "framework/events/EventArgFormatter.h"
#include "framework/events/IEvent.h"

namespace Korvask {

template <class... Args>
class Event final : public IEvent {
    static_assert(sizeof...(Args) <= 3, "events carry at most three payload values");

public:
    /// The handler type of this event.
    using CallbackType = Callback<Args...>;

    /// Names the event; the subscriber list starts empty.
    constexpr explicit Event(std::string_view eventName) : IEvent(eventName) {}

    /// Subscribes a handler at the end of the list. A handler already in the list is
    /// reported as a duplicate and added again: it then runs twice per raise.
    Event& operator+=(const CallbackType& callback) {
        AddEntry(callback);
        return *this;
    }

    /// Unsubscribes the first (oldest) entry equal to the handler; does nothing when the
    /// handler is not subscribed.
    Event& operator-=(const CallbackType& callback) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& entry = entries_[i];
            if (entry.removed || !(entry.callback == callback)) continue;
            RemoveAt(i);
            break;
        }
        return *this;
    }

    /// Raises the event: runs every handler, most recently subscribed first.
    void Call(Args... args) {
        if (HasRaiseObservers()) [[unlikely]] {
            nlohmann::json payload = nlohmann::json::array();
            (payload.push_back(EventArgFormatter<Args>::Format(args)), ...);
            NotifyRaiseObservers(*this, payload);
        }
        RaiseGuard guard(*this);
        // Entries appended by the handlers sit past `count` and wait for the next raise.
        const std::size_t count = entries_.size();
        for (std::size_t i = count; i-- > 0;) {
            if (entries_[i].removed) continue;
            // Called in place, not copied: a callback reads its target and method before the
            // handler runs and never touches itself after, so a handler that subscribes (and
            // so may move the list) is safe; entries removed during a raise stay until it ends.
            entries_[i].callback(args...);
        }
    }

    /// Reports (without throwing) when the handler is already subscribed.
    void DoubleSubscriptionCheck(const CallbackType& callback) const {
        for (const Entry& entry : entries_) {
            if (!entry.removed && entry.callback == callback) {
                ThrowSubscribeException();
                return;
            }
        }
    }

    /// How many entries equal this handler (0, 1, or more after duplicate subscriptions).
    std::size_t CountOf(const CallbackType& callback) const {
        std::size_t n = 0;
        for (const Entry& entry : entries_)
            if (!entry.removed && entry.callback == callback) ++n;
        return n;
    }

    std::size_t SubscriberCount() const override { return liveCount_; }
    std::size_t PayloadArity() const override { return sizeof...(Args); }

    void ClearSubscribers() override {
        if (raiseDepth_ > 0) {
            for (Entry& entry : entries_) entry.removed = true;
            compactAfterRaise_ = true;
        } else {
            entries_.clear();
        }
        liveCount_ = 0;
    }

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
    friend class Subscription;

    struct Entry {
        CallbackType callback;
        EntryId id;
        bool removed;
    };

    // Subscribe, returning the new entry's identity.
    EntryId AddEntry(const CallbackType& callback) {
        DoubleSubscriptionCheck(callback);
        const EntryId id = NextEntryId();
        entries_.push_back({callback, id, false});
        ++liveCount_;
        return id;
    }

    void RemoveEntry(EntryId id) override {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id == id && !entries_[i].removed) {
                RemoveAt(i);
                return;
            }
        }
    }

    void RemoveAt(std::size_t i) {
        if (raiseDepth_ > 0) {
            // A raise is walking the list by index: leave the slot, skip it, compact later.
            entries_[i].removed = true;
            compactAfterRaise_ = true;
        } else {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        --liveCount_;
    }

    // Counts nested raises; compacts the list once the outermost raise ends, also when a
    // handler throws.
    struct RaiseGuard {
        Event& event;
        explicit RaiseGuard(Event& e) : event(e) { ++event.raiseDepth_; }
        ~RaiseGuard() {
            if (--event.raiseDepth_ == 0 && event.compactAfterRaise_) {
                std::erase_if(event.entries_, [](const Entry& entry) { return entry.removed; });
                event.compactAfterRaise_ = false;
            }
        }
        RaiseGuard(const RaiseGuard&) = delete;
        RaiseGuard& operator=(const RaiseGuard&) = delete;
    };

    template <std::size_t... I>
    void RaiseWithInts(const std::vector<int>& args, std::index_sequence<I...>) {
        Call(args[I]...);
    }

    std::vector<Entry> entries_;
    std::size_t liveCount_ = 0;
    int raiseDepth_ = 0;
    bool compactAfterRaise_ = false;
};

}  // namespace Korvask
