#pragma once
// Debug overlay of haptics on machines that cannot vibrate: for a moment after each
// pattern, a label names it, large at first and fading. A developer tool: it draws only
// while Application::debugOverlay() is on.
// Add it to any object that lives for the run; it reads Haptics::LastPulse() in OnGUI.
#include <string>

#include "engine/core/Component.h"

namespace Engine {

class HapticsPulseDisplay : public Component {
public:
    /// Seconds (unscaled) a pulse stays on screen.
    static constexpr float kShowSeconds = 0.4f;

    std::string TypeName() const override { return "HapticsPulseDisplay"; }
    void OnGUI() override;
};

}  // namespace Engine
