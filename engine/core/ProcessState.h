#pragma once
// The registry of the process-wide state of the engine, the framework and the game: the
// clock, the random generator, the screen size, the resource store, the saved values, the
// event catalogue's handlers, the framework's and the game's class-wide values. Each one
// registers itself where it is defined, once, with how to put itself back to the value a
// fresh process starts with and how to tell that it holds that value. Reset() brings all
// of them back, so a test (or a second run in one process) starts clean and a new global
// cannot be forgotten in a hand-made list.
//
// Order. A global registers when its Registration is constructed: a namespace-scope one
// during static initialisation, one inside a function when the function first runs.
// Reset() goes layer by layer from the top (game, then framework, then engine, so what is
// reset never finds a lower layer already changed under it), and inside a layer from the
// newest registration to the oldest. Globals of one layer must not reach each other when
// they reset: the order of static initialisation between files is the linker's.
//
// Errors (std::logic_error): a second registration under a name already registered;
// Reset() while a Runtime frame runs (a component of that frame may be holding what
// would be reset) or from inside a reset.
//
// Not registered: tables filled once by the Register*Content calls and caches of loaded,
// read-only content (component and asset types, meshes, fonts, textures, controllers):
// every run finds the same there, so nothing of one run reaches the next through them.
#include <functional>
#include <string_view>
#include <vector>

namespace Engine {

class ProcessState {
public:
    ProcessState() = delete;

    /// The layer a global belongs to; it decides when it resets (see Order above).
    enum class Layer { Engine, Framework, Game };

    /// One global's place in the registry, held by the file that defines the global, for
    /// as long as the global exists. Construction registers, destruction leaves.
    class Registration {
    public:
        /// `name` ("Owner.field") must outlive the registration: a string literal.
        /// `reset` puts the global back to its start value; `atStart` says whether it holds
        /// it. Throws std::logic_error when `name` is already registered.
        Registration(std::string_view name, Layer layer, std::function<void()> reset, std::function<bool()> atStart);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        friend class ProcessState;
        std::string_view name_;
        Layer layer_;
        std::function<void()> reset_;
        std::function<bool()> atStart_;
    };

    /// Marks a frame of the Runtime: Reset() inside one is an error. Runtime::Frame holds it.
    class FrameScope {
    public:
        FrameScope();
        ~FrameScope();
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
    };

    /// Puts every registered global back to its start value, in the order stated above.
    /// Destroy the objects of a runtime first: a live component may still point into what
    /// is reset.
    static void Reset();
    /// The same for one layer only.
    static void Reset(Layer layer);

    /// Names of the registered globals that do not hold their start value, in the order
    /// they registered.
    static std::vector<std::string_view> NotAtStart();
    static std::vector<std::string_view> NotAtStart(Layer layer);
    /// Names of every registered global, in the order they registered.
    static std::vector<std::string_view> Registered();
    static std::vector<std::string_view> Registered(Layer layer);

private:
    template <class Keep>
    static std::vector<std::string_view> Names(Keep keep);
};

}  // namespace Engine
