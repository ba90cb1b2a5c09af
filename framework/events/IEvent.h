#pragma once
// The untyped face of every catalogue event: its name, the duplicate-subscription report,
// and what scripts, tests and the event trace need without knowing the payload types.
// Events are owned by the catalogue (`Events`) and live for the whole run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Korvask {

class IEvent {
public:
    /// Called at the start of every raise with the event and its payload as a JSON array.
    using RaiseObserver = std::function<void(const IEvent& event, const nlohmann::json& args)>;

    /// The event's name, the same as its catalogue field ("GameStarted").
    const std::string_view name;

    /// Names the event. Constant-initialised, so the catalogue exists before any other
    /// static initialiser can reach it.
    constexpr explicit IEvent(std::string_view eventName) : name(eventName) {}
    virtual ~IEvent() = default;
    IEvent(const IEvent&) = delete;
    IEvent& operator=(const IEvent&) = delete;

    /// Reports a duplicate subscription to the log as an error. Despite the name it throws
    /// nothing: the duplicate is still added and execution goes on.
    void ThrowSubscribeException() const;

    /// How many handlers are subscribed (duplicates counted).
    virtual std::size_t SubscriberCount() const = 0;
    /// Number of payload values a raise takes.
    virtual std::size_t PayloadArity() const = 0;
    /// Removes every handler; for test fixtures that start from a clean catalogue.
    virtual void ClearSubscribers() = 0;
    /// Raises the event from integer arguments (scripts). Works for events without payload
    /// or with only int payloads; throws Engine::InvalidArgumentError naming the event for
    /// a wrong argument count or any other payload type.
    virtual void RaiseFromScript(const std::vector<int>& args) = 0;

protected:
    /// One branch on the raise path: true only while some observer is installed.
    static bool HasRaiseObservers() noexcept { return observersInstalled_; }
    /// Hands a raise to every installed observer, in installation order.
    static void NotifyRaiseObservers(const IEvent& event, const nlohmann::json& args);

private:
    friend class Events;
    static int AddRaiseObserver(RaiseObserver observer);
    static void RemoveRaiseObserver(int id);

    static inline constinit bool observersInstalled_ = false;
};

}  // namespace Korvask
