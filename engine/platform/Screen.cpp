#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {
int g_width = Screen::DefaultWidth;
int g_height = Screen::DefaultHeight;
int g_x = 0;
int g_y = 0;
int g_surfaceWidth = Screen::DefaultWidth;
int g_surfaceHeight = Screen::DefaultHeight;

void RequireSize(const char* what, int width, int height) {
    if (width < 1 || height < 1)
        throw InvalidArgumentError(std::string("Screen::") + what + ": " + std::to_string(width) + "x" +
                                   std::to_string(height) + " is not a usable size");
}
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
int Screen::viewportX() { return g_x; }
int Screen::viewportY() { return g_y; }
int Screen::surfaceWidth() { return g_surfaceWidth; }
int Screen::surfaceHeight() { return g_surfaceHeight; }

void Screen::SetResolution(int width, int height) {
    RequireSize("SetResolution", width, height);
    g_width = g_surfaceWidth = width;
    g_height = g_surfaceHeight = height;
    g_x = g_y = 0;
}

void Screen::FitInto(int surfaceWidth, int surfaceHeight, float aspect) {
    RequireSize("FitInto", surfaceWidth, surfaceHeight);
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        throw InvalidArgumentError("Screen::FitInto: aspect " + std::to_string(aspect) + " is not positive");
    int w = surfaceWidth;
    int h = static_cast<int>(std::lround(static_cast<double>(surfaceWidth) / aspect));
    if (h > surfaceHeight) {
        h = surfaceHeight;
        w = static_cast<int>(std::lround(static_cast<double>(surfaceHeight) * aspect));
    }
    g_width = std::clamp(w, 1, surfaceWidth);
    g_height = std::clamp(h, 1, surfaceHeight);
    g_x = (surfaceWidth - g_width) / 2;
    g_y = (surfaceHeight - g_height) / 2;
    g_surfaceWidth = surfaceWidth;
    g_surfaceHeight = surfaceHeight;
}

void Screen::Reset() { SetResolution(DefaultWidth, DefaultHeight); }

}  // namespace Engine
