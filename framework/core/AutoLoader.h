#pragma once
// The framework's start-up entry: runs the one-time initialisation of the four
// auto-loadable services in their fixed order, before the first scene loads.
namespace Korvask::Core {

class AutoLoader {
public:
    /// ScriptableManager, PoolsManager, ApplicationManagerLoader, TweenManager, in this
    /// order; a service already initialised is not initialised again.
    static void LoadAutoLoadableObjects();
};

}  // namespace Korvask::Core
