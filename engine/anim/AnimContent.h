#pragma once
// Content registration of the animation facility: the Animator component and its
// serialised fields. The application calls it once at start-up.
namespace Engine {

/// Registers "Animator": "controller" (path of a controller file, loaded and checked with
/// the template), "speed", "applyRootMotion", "keepAnimatorStateOnDisable", "ikChains" ([{"goal": "LeftFoot",
/// "upper": "Hip", "lower": "Knee", "end": "Foot", "bendHint": [0, 0, 1]}]).
void RegisterAnimContent();

}  // namespace Engine
