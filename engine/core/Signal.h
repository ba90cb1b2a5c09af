#pragma once
// A notification with an ordered list of handlers, and the Connection that takes one
// handler out again. Every callback list of the game is a Signal: the catalogue's events,
// an object's own notifications (a body part coming off, an enemy dying), the advertising
// SDK's callbacks, the spline triggers' and followers' listeners. The owner of the
// notification holds the Signal as a plain member; whoever connects holds the
// Connection, which disconnects when it goes, so no removal is written by hand:
//
//     connection = enemy.onKilled.Connect(Bind(this, &EnemySpawner::OnKilled));
//     enemy.onKilled.Call();
//
// The rules while a call runs, the same for every signal:
// - a handler removed during a call (by itself or by another handler, through its
//   connection or a clear) is not run by the rest of that call; the others still are;
// - a handler added during a call first runs on the next call;
// - a signal destroyed (or moved) by one of its handlers ends the call when that handler
//   returns;
// - a connection that outlives its signal reads as not connected, and releasing it does
//   nothing;
// - an exception from a handler leaves Call (the handlers after it do not run); the list
//   is tidied all the same.
// Handlers run newest first (the order the event catalogue promises) unless the signal
// is made with SignalOrder::OldestFirst.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Callback.h"

namespace Engine {

/// Which handler a call runs first.
enum class SignalOrder : std::uint8_t { NewestFirst, OldestFirst };

class Connection;

/// What a Connection needs of a signal without knowing its payload types.
class SignalBase {
public:
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;

protected:
    using SlotId = std::uint64_t;
    /// Shared by a signal and its connections; points back at the signal while it lives.
    struct Anchor {
        SignalBase* signal;
    };

    constexpr SignalBase() = default;
    SignalBase(SignalBase&& other) noexcept : anchor_(std::move(other.anchor_)), lastId_(other.lastId_) {
        if (anchor_) anchor_->signal = this;
    }
    SignalBase& operator=(SignalBase&& other) noexcept {
        if (this != &other) {
            Detach();
            anchor_ = std::move(other.anchor_);
            lastId_ = other.lastId_;
            if (anchor_) anchor_->signal = this;
        }
        return *this;
    }
    ~SignalBase() { Detach(); }

    SlotId NextId() noexcept { return ++lastId_; }
    /// Made on the first subscription, so a signal with no handlers allocates nothing.
    const std::shared_ptr<Anchor>& anchor() {
        if (!anchor_) anchor_ = std::make_shared<Anchor>(Anchor{this});
        return anchor_;
    }

private:
    friend class Connection;
    virtual void RemoveSlot(SlotId id) = 0;
    virtual bool HasSlot(SlotId id) const = 0;

    // Every connection made so far now reads as disconnected.
    void Detach() noexcept {
        if (anchor_) anchor_->signal = nullptr;
        anchor_.reset();
    }

    std::shared_ptr<Anchor> anchor_;
    SlotId lastId_ = 0;
};

/// One handler's place in one signal, removed when the Connection is destroyed, released
/// or assigned over. Move-only; an empty Connection (default-made, moved from, released)
/// does nothing.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    ~Connection() { Release(); }
    Connection(Connection&& other) noexcept : anchor_(std::move(other.anchor_)), id_(other.id_) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Release();
            anchor_ = std::move(other.anchor_);
            id_ = other.id_;
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Takes the handler out now; afterwards does nothing.
    void Release() {
        if (const std::shared_ptr<SignalBase::Anchor> anchor = std::exchange(anchor_, nullptr)) {
            if (anchor->signal) anchor->signal->RemoveSlot(id_);
        }
    }
    /// Whether the handler is still in a living signal (false once the signal is gone or
    /// cleared, or the connection released).
    bool IsConnected() const { return anchor_ && anchor_->signal && anchor_->signal->HasSlot(id_); }

private:
    template <class... Args>
    friend class Signal;
    Connection(std::shared_ptr<SignalBase::Anchor> anchor, std::uint64_t id) : anchor_(std::move(anchor)), id_(id) {}

    std::shared_ptr<SignalBase::Anchor> anchor_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Signal : public SignalBase {
public:
    /// The handler type of this signal.
    using CallbackType = Callback<Args...>;

    constexpr explicit Signal(SignalOrder order = SignalOrder::NewestFirst) : order_(order) {}
    /// Takes over the handlers and connections (for owners kept in vectors); not during a call.
    Signal(Signal&& other) noexcept
        : SignalBase(std::move(other)),
          entries_(std::exchange(other.entries_, {})),
          liveCount_(std::exchange(other.liveCount_, 0)),
          order_(other.order_) {}
    Signal& operator=(Signal&& other) noexcept {
        if (this != &other) {
            SignalBase::operator=(std::move(other));
            entries_ = std::exchange(other.entries_, {});
            liveCount_ = std::exchange(other.liveCount_, 0);
            order_ = other.order_;
        }
        return *this;
    }
    virtual ~Signal() = default;

    /// Adds a handler for as long as the returned connection lives.
    Connection Connect(const CallbackType& callback) { return Connection(anchor(), Add(callback)); }

    /// Runs every handler subscribed before the call began and not removed since.
    void Call(Args... args) {
        Run([&](const CallbackType& callback) { callback(args...); });
    }

    /// As Call, but an exception from a handler ends that handler only: `onError` hears
    /// it and the call goes on (for listeners that must not silence each other).
    template <class OnError>
    void CallEach(OnError&& onError, Args... args) {
        Run([&](const CallbackType& callback) {
            try {
                callback(args...);
            } catch (const std::exception& e) {
                onError(e);
            }
        });
    }

    /// Handlers subscribed now (a handler subscribed twice counts twice).
    std::size_t SubscriberCount() const noexcept { return liveCount_; }
    bool empty() const noexcept { return liveCount_ == 0; }
    /// How many entries equal this handler.
    std::size_t CountOf(const CallbackType& callback) const {
        std::size_t n = 0;
        for (const Entry& entry : entries_)
            if (!entry.removed && entry.callback == callback) ++n;
        return n;
    }
    /// Removes every handler; their connections read as disconnected.
    void Clear() {
        if (callDepth_ > 0) {
            for (Entry& entry : entries_) entry.removed = true;
            compactAfterCall_ = true;
        } else {
            entries_.clear();
        }
        liveCount_ = 0;
    }

protected:
    /// Subscribes with no connection; the entry stays until RemoveFirst or Clear. For the
    /// catalogue's `+=`, which the services that live for the whole run use.
    SlotId Add(const CallbackType& callback) {
        BeforeAdd(callback);
        const SlotId id = NextId();
        anchor();
        entries_.push_back({callback, id, false});
        ++liveCount_;
        return id;
    }
    /// Removes the oldest entry equal to the handler; nothing when there is none.
    void RemoveFirst(const CallbackType& callback) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].removed || !(entries_[i].callback == callback)) continue;
            RemoveAt(i);
            return;
        }
    }
    /// Called before each subscription (the catalogue reports duplicates here).
    virtual void BeforeAdd(const CallbackType& /*callback*/) {}

private:
    struct Entry {
        CallbackType callback;
        SlotId id;
        bool removed;
    };

    template <class Invoke>
    void Run(const Invoke& invoke) {
        if (entries_.empty()) return;
        const std::shared_ptr<Anchor> alive = anchor();
        CallGuard guard(*this, *alive);
        // Handlers added meanwhile sit past `count`; nothing is erased before the outermost
        // call ends, so the indices stay put.
        const std::size_t count = entries_.size();
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = order_ == SignalOrder::NewestFirst ? count - 1 - k : k;
            if (entries_[i].removed) continue;
            // A copy: the handler may clear the list, or destroy the signal and with it the entry.
            const CallbackType callback = entries_[i].callback;
            invoke(callback);
            if (alive->signal != this) return;
        }
    }

    void RemoveSlot(SlotId id) override {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id == id && !entries_[i].removed) {
                RemoveAt(i);
                return;
            }
        }
    }
    bool HasSlot(SlotId id) const override {
        for (const Entry& entry : entries_)
            if (entry.id == id) return !entry.removed;
        return false;
    }

    void RemoveAt(std::size_t i) {
        if (callDepth_ > 0) {
            // A call is walking the list by index: leave the slot, skip it, compact later.
            entries_[i].removed = true;
            compactAfterCall_ = true;
        } else {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        --liveCount_;
    }

    // Counts nested calls and compacts the list once the outermost one ends (also when a
    // handler throws); touches nothing when a handler destroyed the signal.
    struct CallGuard {
        Signal& signal;
        const Anchor& alive;
        CallGuard(Signal& s, const Anchor& a) : signal(s), alive(a) { ++signal.callDepth_; }
        ~CallGuard() {
            if (alive.signal != &signal) return;
            if (--signal.callDepth_ == 0 && signal.compactAfterCall_) {
                std::erase_if(signal.entries_, [](const Entry& entry) { return entry.removed; });
                signal.compactAfterCall_ = false;
            }
        }
        CallGuard(const CallGuard&) = delete;
        CallGuard& operator=(const CallGuard&) = delete;
    };

    std::vector<Entry> entries_;
    std::size_t liveCount_ = 0;
    int callDepth_ = 0;
    bool compactAfterCall_ = false;
    SignalOrder order_;
};

}  // namespace Engine
