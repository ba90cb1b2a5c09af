#pragma once
// Marks a framework service whose one-time static initialisation runs at start-up
// (AutoLoader). Carried by ScriptableManager, PoolsManager, ApplicationManagerLoader
// and TweenManager; none of them is ever instantiated.
namespace Korvask::Core {

class IAutoLoadable {
protected:
    IAutoLoadable() = default;
};

}  // namespace Korvask::Core
