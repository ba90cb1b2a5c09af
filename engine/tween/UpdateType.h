#pragma once
// Which step of the frame advances a top-level tween or sequence.

namespace Engine {

enum class UpdateType {
    /// Once per rendered frame, after Update and the delayed routines.
    Normal,
    /// Once per rendered frame, after LateUpdate.
    Late,
    /// Once per fixed physics step.
    Fixed,
    /// Only when game code calls TweenEngine::ManualUpdate.
    Manual,
};

}  // namespace Engine
