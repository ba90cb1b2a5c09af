#pragma once
// The game's part of the process state (level flags, stage lists, coin counters, pool
// queues, published instances, input values, the spawned level...): static fields of the
// classes that own them, each a ContextStatic that joins Engine::ProcessState in the game
// layer. Reset() brings the game's part back to the state of a fresh process; a new static
// cannot be forgotten. Engine::ProcessState::Reset() does the same for every layer.
#include <string_view>
#include <vector>

namespace Vandrel {

class GameContext {
public:
    GameContext() = delete;

    /// Puts every value of the game layer back to its first value. Destroy the objects of
    /// the old runtime first: a live component may still point into the state being reset.
    static void Reset();

    /// Names of the game's values that do not hold their first value, in the order they
    /// registered.
    static std::vector<std::string_view> Occupied();
    /// Names of every value of the game, in the order they registered.
    static std::vector<std::string_view> Registered();
};

}  // namespace Vandrel
