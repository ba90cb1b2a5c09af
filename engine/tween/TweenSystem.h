#pragma once
// Runs the TweenEngine inside the frame: fixed-mode tweens in every fixed step (before
// physics), normal tweens after Update and the delayed routines, late tweens after
// LateUpdate. Owned by the Runtime; the engine it owns is current while it lives.
#include "engine/core/Subsystem.h"
#include "engine/tween/TweenEngine.h"

namespace Engine {

class TweenSystem : public Subsystem {
public:
    TweenSystem();
    ~TweenSystem() override;
    static constexpr FramePhase kPhase = FramePhase::Tweens;

    TweenEngine& engine() { return engine_; }

    void OnFixedStep() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    TweenEngine engine_;
    TweenEngine* previous_ = nullptr;
};

}  // namespace Engine
