#pragma once
// The running engine: the scene, the subsystems and the frame loop. One Runtime is
// current at a time (tests create a fresh one per case); static accessors such as
// GameObject::Create and Time read the current one.
//
// Frame order: input and pointer routing; fixed steps (FixedUpdate, fixed-mode tweens,
// physics step, transform sync, collision and trigger callbacks); Update; delayed
// routines; normal tweens; LateUpdate; late tweens; render; end-of-frame destroys.
//
// While the application is paused (the platform paused it, or a full-screen ad covers
// it, as a phone's ad SDK pauses the app) frames still come, so the screen, the input and
// what runs outside the game go on, but the game's time stands still: no fixed steps,
// no delayed routines, Time::time and deltaTime stay, and only the subsystems and
// components that run while paused (Subsystem::RunsWhilePaused,
// Component::RunsWhilePaused) are called. Unscaled time and the frame count go on.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/FramePhase.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"

namespace Engine {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The current runtime; throws NullReferenceError when none exists.
    static Runtime& Current();
    static bool HasCurrent();

    Scene& scene() { return *scene_; }

    // Subsystems
    template <class T, class... Args>
    T& AddSubsystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        byType_[std::type_index(typeid(T))] = &ref;
        subsystems_.push_back(std::move(owned));
        Schedule(ref, T::kPhase);
        return ref;
    }
    template <class T>
    T* TryGetSubsystem() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& GetSubsystem() const {
        if (T* s = TryGetSubsystem<T>()) return *s;
        throw MissingKeyError(std::string("No subsystem of type ") + typeid(T).name());
    }

    // Frame loop
    /// Runs one whole frame of `unscaledDelta` seconds.
    void Frame(float unscaledDelta);
    /// Upper bound of scaled time fed to the fixed steps in one frame (avoids a spiral).
    float maximumDeltaTime = 0.3333f;

    // Scenes
    /// Unloads every object not marked to survive loads, runs `build` (which creates the
    /// new scene's objects inside an instantiation batch), then announces the load.
    void LoadScene(const std::function<void()>& build);
    /// Called after every scene load, the first one included.
    int AddSceneLoadedListener(std::function<void()> listener);
    void RemoveSceneLoadedListener(int id);

    // Application moments
    void NotifyFocus(bool hasFocus);
    /// The platform paused or resumed the application (window minimised, tab hidden).
    void NotifyPause(bool paused) { HoldPause(PauseHolder::Platform, paused); }

    /// Who holds the application paused; it runs again when none does.
    enum class PauseHolder : unsigned { Platform = 1u << 0, FullScreenAd = 1u << 1 };
    /// Takes or releases one holder's pause. The components hear OnApplicationPause only
    /// when the application as a whole pauses or resumes, so an ad closing under a
    /// minimised window resumes nothing.
    void HoldPause(PauseHolder holder, bool paused);
    bool isPaused() const { return pauseHolders_ != 0; }

private:
    // Places a subsystem after every one of its phase and the phases before it.
    void Schedule(Subsystem& subsystem, FramePhase phase);
    template <class F>
    void ForEachSubsystem(F&& f);
    void PausedFrame();

    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    /// The subsystems in frame order (see FramePhase).
    std::vector<std::pair<FramePhase, Subsystem*>> ordered_;
    std::unordered_map<std::type_index, Subsystem*> byType_;
    std::vector<std::pair<int, std::function<void()>>> sceneLoaded_;
    int nextListenerId_ = 1;
    double fixedAccumulator_ = 0;
    unsigned pauseHolders_ = 0;
    Runtime* previous_ = nullptr;
};

}  // namespace Engine
