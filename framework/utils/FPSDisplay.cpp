/*
 * Smooths the unscaled frame time in Update and draws it each OnGUI pass as milliseconds and
 * frames per second.
 */
#include "framework/utils/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/GUI.h"

namespace Korvask {

void FPSDisplay::Start() { Engine::Application::SetTargetFrameRate(60); }

// Moves a tenth of the way to the newest frame time. The average starts at 0, so a first frame of
// 0.02 s gives 0.002 and the label reads 500 fps before it settles.
void FPSDisplay::Update() { deltaTime_ += (Engine::Time::unscaledDeltaTime() - deltaTime_) * 0.1f; }

std::string FPSDisplay::Format(float deltaTime) {
    // Zero, the value before the first Update, shows 0 fps instead of dividing by zero; 0.02 gives
    // "20.0 ms (50 fps)".
    const double fps = deltaTime > 0 ? 1.0 / deltaTime : 0.0;
    char text[64];
    // "0." shows no decimals, rounded half away from zero like the ms figure.
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", deltaTime * 1000.0, std::round(fps));
    return text;
}

void FPSDisplay::OnGUI() {
    const int w = Engine::Screen::width();
    const int h = Engine::Screen::height();
    Engine::GUIStyle style;
    style.alignment = Engine::TextAnchor::UpperLeft;
    style.fontSize = h * 2 / 50;
    style.color = {0.0f, 0.0f, 0.5f, 1.0f};
    Engine::GUI::Label(Engine::Rect{{0, 0}, {static_cast<float>(w), static_cast<float>(h * 2 / 100)}},
                       Format(deltaTime_), style);
}

}  // namespace Korvask
