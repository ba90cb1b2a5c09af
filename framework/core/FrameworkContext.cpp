/*
 * Holds the context in a function-local static slot: Current fills it when empty, and Reset swaps
 * it, ending references handed out before.
 */
#include "framework/core/FrameworkContext.h"

namespace Korvask::Core {

namespace {
std::unique_ptr<FrameworkContext>& Slot() {
    static std::unique_ptr<FrameworkContext> context;
    return context;
}
}  // namespace

FrameworkContext& FrameworkContext::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<FrameworkContext>();
    return *slot;
}

void FrameworkContext::Reset() { Slot() = std::make_unique<FrameworkContext>(); }

}  // namespace Korvask::Core
