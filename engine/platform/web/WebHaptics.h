#pragma once
// Haptics in a browser: each pattern becomes a short vibration sequence through
// navigator.vibrate, where the browser has it (Android Chrome does; desktops and iOS
// quietly do nothing). Browsers refuse vibration before the player has touched the page,
// so nothing is asked of them until then.
#include <vector>

#include "engine/platform/HapticsDevice.h"

namespace Engine {

class WebHaptics : public HapticsDevice {
public:
    /// The vibration sequence (on, off, on... in milliseconds) a pattern is played as.
    static std::vector<int> Sequence(HapticPattern pattern);

    void Play(HapticPattern pattern, const HapticOptions& options) override;
    void Vibrate() override;
    bool SupportsHaptics() const override;
};

}  // namespace Engine
