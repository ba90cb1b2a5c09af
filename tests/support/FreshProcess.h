#pragma once
// Every registered process-wide value (Engine::ProcessState: clock, random generator,
// screen, resources, saved values, services, the event catalogue's handlers, the
// framework's and the game's class-wide values) back at its start, on construction and
// again on destruction. Declare it before the runtime a test builds, so it is made first
// and ends last, after that runtime's objects are gone.
#include "engine/core/ProcessState.h"

namespace Testing {

class FreshProcess {
public:
    FreshProcess() { Reset(); }
    ~FreshProcess() { Reset(); }
    FreshProcess(const FreshProcess&) = delete;
    FreshProcess& operator=(const FreshProcess&) = delete;

    /// The same reset, for a fixture that ends its runtime by hand (TearDown).
    static void Reset() { Engine::ProcessState::Reset(); }
};

}  // namespace Testing
