#pragma once
// The platform seam of haptics: whatever can render a pattern (a phone's actuator, a
// controller, or the desktop recorder). Owned by Haptics, which every caller goes through.
#include "engine/platform/HapticPattern.h"

namespace Engine {

/// How a pattern may be rendered.
struct HapticOptions {
    /// Play the plain vibration where the device has no haptics engine.
    bool defaultToRegularVibrate = false;
    /// Also rumble game controllers.
    bool alsoRumble = false;
    /// Which controller rumbles; -1 is the default one.
    int controllerId = -1;
};

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    /// Renders one pattern. Never throws for lack of hardware: it then does nothing.
    virtual void Play(HapticPattern pattern, const HapticOptions& options) = 0;
    /// The device's plain vibration, once.
    virtual void Vibrate() = 0;
    /// Whether patterns can be rendered as patterns (not only as a plain vibration).
    virtual bool SupportsHaptics() const = 0;
};

}  // namespace Engine
