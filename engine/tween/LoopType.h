#pragma once
// How a looping tween starts its next loop.

namespace Engine {

enum class LoopType {
    /// Every loop runs again from the start value to the end value.
    Restart,
    /// Odd loops run backwards, from the end value to the start value, mirroring the curve.
    Yoyo,
    /// Every loop starts where the previous one ended and adds the same change again.
    /// Quaternion tweens treat it as Restart.
    Incremental,
};

}  // namespace Engine
