/*
 * Keeps the render target's size in two process-wide ints. SetResolution stores a new pair after
 * both numbers pass its check, so a rejected size throws and leaves the previous one in place.
 */
#include "engine/render/Screen.h"

#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {
int g_width = Screen::DefaultWidth;
int g_height = Screen::DefaultHeight;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1)
        throw InvalidArgumentError("Screen::SetResolution: " + std::to_string(width) + "x" + std::to_string(height) +
                                   " is not a usable size");
    g_width = width;
    g_height = height;
}

void Screen::Reset() {
    g_width = DefaultWidth;
    g_height = DefaultHeight;
}

}  // namespace Engine
