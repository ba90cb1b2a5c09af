/*
 * Draws the name of the latest haptic pulse in the upper right of the screen, large and opaque at
 * first, then shrinking and fading until kShowSeconds have passed.
 */
#include "engine/services/HapticsPulseDisplay.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/services/Haptics.h"
#include "engine/ui/GUI.h"

namespace Engine {

void HapticsPulseDisplay::OnGUI() {
    const auto pulse = Haptics::LastPulse();
    if (!pulse) return;
    const double age = Time::state().unscaledTime - pulse->unscaledTime;
    if (age < 0 || age > kShowSeconds) return;
    const float fresh = 1.0f - static_cast<float>(age) / kShowSeconds;  // 1 at the pulse, 0 when it goes

    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    GUIStyle style;
    style.alignment = TextAnchor::UpperRight;
    // At a height of 960 the size falls from 30 to 20; the floor of 10 keeps the text legible in
    // small windows.
    style.fontSize = std::max(10, static_cast<int>(h / 48.0f * (1.0f + 0.5f * fresh)));
    style.color = {1.0f, 0.85f, 0.2f, 0.25f + 0.75f * fresh};
    GUI::Label(Rect{{w * 0.4f, h * 0.01f}, {w * 0.59f, h * 0.06f}}, "haptic: " + pulse->name, style);
}

}  // namespace Engine
