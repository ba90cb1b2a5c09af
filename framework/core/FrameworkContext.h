#pragma once
// The process-wide state of the framework (settings map, pools, start-up flags) in one
// object, so a test can start from a fresh one and nothing leaks between tests. The
// services reach it through their static accessors.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Korvask::Scriptable {
class AutoLoadableScriptable;
}
namespace Korvask::Pool {
class PoolRegistry;
}

namespace Korvask::Core {

struct FrameworkContext {
    std::unordered_map<std::type_index, const Scriptable::AutoLoadableScriptable*> scriptables;
    std::shared_ptr<Pool::PoolRegistry> pools;
    /// Start-up steps already run (each runs once per context).
    bool scriptablesLoaded = false;
    bool poolsCreated = false;
    bool applicationManagerCreated = false;
    bool tweeningInitialized = false;
    bool audioSubscribed = false;

    bool operator==(const FrameworkContext&) const = default;

    /// The current context (created on first use).
    static FrameworkContext& Current();
    /// Replaces the current context with a fresh one (tests, a second run in one process).
    static void Reset();
};

}  // namespace Korvask::Core
