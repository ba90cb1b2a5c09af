#pragma once
// An engine facility that takes part in the frame (input, tweens, physics, animation,
// rendering). Owned by the Runtime it was added to. Each subsystem class names the frame
// phase it belongs to, `static constexpr FramePhase kPhase = FramePhase::Physics;`, and
// every step of the frame below calls the subsystems in the order of FramePhase (those of
// one phase in the order they were added).
#include "engine/core/FramePhase.h"

namespace Engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Whether it takes part in the frames that come while the application is paused
    /// (input, the screen, sound output, ads): what keeps the game's time (tweens, physics,
    /// animation) sits them out.
    virtual bool RunsWhilePaused() const { return false; }

    /// Start of the frame: input and pointer routing.
    virtual void OnFrameStart() {}
    /// Once per fixed step, after the components' FixedUpdate.
    virtual void OnFixedStep() {}
    /// After Update and the delayed routines.
    virtual void OnUpdate() {}
    /// After LateUpdate.
    virtual void OnLateUpdate() {}
    /// Drawing, after everything moved.
    virtual void OnRender() {}
    /// After the end-of-frame destroys.
    virtual void OnFrameEnd() {}
    /// A scene was loaded (after its objects woke).
    virtual void OnSceneLoaded() {}
};

}  // namespace Engine
