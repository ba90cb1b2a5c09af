#pragma once
// Evaluates every enabled Animator on an active object once per frame, after Update
// and the delayed routines (and after the tweens, which run at order 0). Owned by the
// Runtime; add it with rt.AddSubsystem<AnimationSystem>(). Animators join it when
// enabled and leave when disabled or destroyed.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace Engine {

class Animator;

class AnimationSystem : public Subsystem {
public:
    /// Adopts the animators already enabled in the current runtime's scene.
    AnimationSystem();

    static constexpr FramePhase kPhase = FramePhase::Animation;
    /// Advances every animator by the frame's scaled delta time.
    void OnUpdate() override;

    /// Called by Animator::OnEnable / OnDisable; adding twice or removing an unknown one is harmless.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Animators currently taking part.
    size_t animatorCount() const;

private:
    std::vector<Ref<Animator>> animators_;
    bool updating_ = false;
};

}  // namespace Engine
