#pragma once
// The game's process-wide state (level flags, stage lists, coin counters, published
// instances, input values, the spawned level...) lives in static fields of the classes
// that own it. Reset() brings all of it back to the state of a fresh process, so a test
// fixture can start clean and nothing leaks from one test into the next.
namespace Vandrel {

class GameContext {
public:
    GameContext() = delete;

    /// Calls every game class's ResetStatics(). Destroy the objects of the old runtime
    /// first: a live component may still point into the state being reset.
    static void Reset();
};

}  // namespace Vandrel
