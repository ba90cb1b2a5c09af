/*
 * Turns both haptic calls into debug log lines, marking a pattern whose options also ask for
 * rumble.
 */
#include "engine/platform/desktop/DesktopHaptics.h"

#include <spdlog/spdlog.h>

namespace Engine {

void DesktopHaptics::Play(HapticPattern pattern, const HapticOptions& options) {
    spdlog::debug("Haptic pattern: {}{}", HapticPatternName(pattern), options.alsoRumble ? " (with rumble)" : "");
}

void DesktopHaptics::Vibrate() { spdlog::debug("Haptic: plain vibration"); }

}  // namespace Engine
