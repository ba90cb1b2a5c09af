/*
 * Holds the game's rectangle, the surface around it and the safe margins as process-wide values.
 * SetResolution makes the rectangle and surface equal, while FitInto centres a rectangle of a
 * given aspect inside the surface. Margins are stored as given and fitted to the current size on
 * each read, so a later resize works from the original values.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/ProcessState.h"

namespace Engine {

namespace {
int g_width = Screen::DefaultWidth;
int g_height = Screen::DefaultHeight;
int g_x = 0;
int g_y = 0;
int g_surfaceWidth = Screen::DefaultWidth;
int g_surfaceHeight = Screen::DefaultHeight;
SafeInsets g_insets;

const ProcessState::Registration registration{
    "Screen", ProcessState::Layer::Engine, [] { Screen::Reset(); }, [] {
        return g_width == Screen::DefaultWidth && g_height == Screen::DefaultHeight && g_x == 0 && g_y == 0 &&
               g_surfaceWidth == Screen::DefaultWidth && g_surfaceHeight == Screen::DefaultHeight;
    }};

// Called before anything is assigned, so a refused size leaves the previous state intact.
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
    // The negated comparison also catches NaN; infinity needs the separate check.
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        throw InvalidArgumentError("Screen::FitInto: aspect " + std::to_string(aspect) + " is not positive");
    int w = surfaceWidth;
    // Full width is tried first, then full height if that is too tall. For a 1000 x 800 surface at
    // aspect 0.5625, the height would be 1778, so the result is 450 x 800 at x 275.
    int h = static_cast<int>(std::lround(static_cast<double>(surfaceWidth) / aspect));
    if (h > surfaceHeight) {
        h = surfaceHeight;
        w = static_cast<int>(std::lround(static_cast<double>(surfaceHeight) * aspect));
    }
    // An extreme aspect can round a side to 0: 100 x 100 at 0.001 gives width 0, raised here to 1.
    g_width = std::clamp(w, 1, surfaceWidth);
    g_height = std::clamp(h, 1, surfaceHeight);
    // Integer division puts an odd spare pixel on the right; the next line likewise puts it at the
    // top.
    g_x = (surfaceWidth - g_width) / 2;
    g_y = (surfaceHeight - g_height) / 2;
    g_surfaceWidth = surfaceWidth;
    g_surfaceHeight = surfaceHeight;
}

void Screen::SetSafeInsets(const SafeInsets& insets) {
    g_insets = {std::max(0, insets.left), std::max(0, insets.bottom), std::max(0, insets.right), std::max(0, insets.top)};
}

SafeInsets Screen::safeInsets() {
    // Whatever the margins, a pixel of area stays between them, shared out as given.
    auto fit = [](int& a, int& b, int size) {
        const int room = std::max(0, size - 1);
        if (a + b <= room) return;
        const int total = a + b;
        // Margins 30 and 10 on a size of 21 have room 20, so they become 15 and 5. The product is
        // taken in long long because it could overflow an int; b gets the remainder, so the sum is
        // exactly room.
        a = static_cast<int>(static_cast<long long>(a) * room / total);
        b = room - a;
    };
    SafeInsets out = g_insets;
    fit(out.left, out.right, g_width);
    fit(out.bottom, out.top, g_height);
    return out;
}

// SetResolution does not touch the margins, so they are cleared separately.
void Screen::Reset() {
    SetResolution(DefaultWidth, DefaultHeight);
    g_insets = {};
}

}  // namespace Engine
