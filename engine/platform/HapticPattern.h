#pragma once
// The named haptic patterns a device can play, and their names as logs and the debug
// overlay show them. Plain values; no owner.
#include <string_view>

namespace Engine {

enum class HapticPattern {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

/// Lower-case name of a pattern ("medium impact").
std::string_view HapticPatternName(HapticPattern pattern);

}  // namespace Engine
