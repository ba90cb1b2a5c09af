/*
 * Keeps one lazily built context in a function-local static and registers its reset, with a
 * matching freshness test, as framework-layer process state.
 */
#include "framework/core/FrameworkContext.h"

#include "engine/core/ProcessState.h"

namespace Korvask::Core {

namespace {
std::unique_ptr<FrameworkContext>& Slot() {
    static std::unique_ptr<FrameworkContext> context;
    return context;
}

const Engine::ProcessState::Registration registration{
    "FrameworkContext", Engine::ProcessState::Layer::Framework, [] { FrameworkContext::Reset(); }, [] {
        // A context not yet created counts as fresh, and testing does not create it.
        const FrameworkContext* c = Slot().get();
        return !c || *c == FrameworkContext{};
    }};
}  // namespace

FrameworkContext& FrameworkContext::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<FrameworkContext>();
    return *slot;
}

// References taken from Current() earlier dangle after this.
void FrameworkContext::Reset() { Slot() = std::make_unique<FrameworkContext>(); }

}  // namespace Korvask::Core
