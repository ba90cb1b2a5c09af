#pragma once
// The haptics device of desktop runs: no actuator, so every pattern is written to the log
// at debug level (Haptics records it for the debug overlay). Owned by Haptics.
#include "engine/platform/HapticsDevice.h"

namespace Engine {

class DesktopHaptics : public HapticsDevice {
public:
    void Play(HapticPattern pattern, const HapticOptions& options) override;
    void Vibrate() override;
    /// Patterns are simulated as patterns, so callers never fall back to a plain vibration.
    bool SupportsHaptics() const override { return true; }
};

}  // namespace Engine
