#include "engine/debug/HapticsPulseDisplay.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/services/Haptics.h"
#include "engine/ui/GUI.h"

namespace Engine {

void HapticsPulseDisplay::OnGUI() {
    if (!Application::debugOverlay()) return;
    const auto pulse = Haptics::LastPulse();
    if (!pulse) return;
    const double age = Time::state().unscaledTime - pulse->unscaledTime;
    if (age < 0 || age > kShowSeconds) return;
    const float fresh = 1.0f - static_cast<float>(age) / kShowSeconds;  // 1 at the pulse, 0 when it goes

    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    GUIStyle style;
    // A small readout in the bottom-left corner, clear of the HUD, that flares with each pulse.
    style.alignment = TextAnchor::LowerLeft;
    style.fontSize = std::max(9, static_cast<int>(h / 70.0f * (1.0f + 0.4f * fresh)));
    style.color = {1.0f, 0.85f, 0.2f, 0.2f + 0.6f * fresh};
    GUI::Label(Rect{{w * 0.02f, h * 0.80f}, {w * 0.6f, h * 0.05f}}, "haptic: " + pulse->name, style);
}

}  // namespace Engine
