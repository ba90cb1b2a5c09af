/*
 * Maps each haptic pattern to a fixed display name; the views point at string literals, so they
 * stay valid for the whole run.
 */
#include "engine/platform/HapticPattern.h"

namespace Engine {

std::string_view HapticPatternName(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection:
            return "selection";
        case HapticPattern::Success:
            return "success";
        case HapticPattern::Warning:
            return "warning";
        case HapticPattern::Failure:
            return "failure";
        case HapticPattern::LightImpact:
            return "light impact";
        case HapticPattern::MediumImpact:
            return "medium impact";
        case HapticPattern::HeavyImpact:
            return "heavy impact";
        case HapticPattern::RigidImpact:
            return "rigid impact";
        case HapticPattern::SoftImpact:
            return "soft impact";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

}  // namespace Engine
