#pragma once
// The game's process-wide state (level flags, stage lists, coin counters, pool queues,
// published instances, input values, the spawned level...) lives in static fields of the
// classes that own it, each a ContextStatic that registers itself here once. Reset()
// brings all of it back to the state of a fresh process, so a test fixture can start
// clean and nothing leaks from one test into the next; a new static cannot be forgotten.
#include <cstddef>
#include <string_view>
#include <vector>

namespace Vandrel {

class ContextStaticBase;

class GameContext {
public:
    GameContext() = delete;

    /// Puts every registered value back to its first value. Destroy the objects of the
    /// old runtime first: a live component may still point into the state being reset.
    static void Reset();

    /// Names of the registered values that do not hold their first value, in the order
    /// they registered.
    static std::vector<std::string_view> Occupied();
    /// Names of every registered value, in the order they registered.
    static std::vector<std::string_view> Registered();

private:
    friend class ContextStaticBase;
    static void Add(ContextStaticBase& value);
    static void Remove(ContextStaticBase& value);
};

}  // namespace Vandrel
