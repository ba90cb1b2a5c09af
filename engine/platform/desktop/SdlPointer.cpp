/*
 * Translates SDL mouse and finger events into pointer reports measured in pixels from the bottom
 * left corner of the game's viewport. Mouse positions arrive in window points and are scaled to
 * the drawable, while finger positions arrive as fractions and are scaled by the surface size.
 * Both then subtract the viewport corner held by Screen, so Screen must be up to date before
 * events are converted.
 */
#include "engine/platform/desktop/SdlPointer.h"

#include <SDL.h>

#include "engine/platform/Screen.h"

namespace Engine {

namespace {

int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Scales, flips y and removes the bars. With a 400x800 window, an 800x1600 drawable and no bars,
// the point (100, 200) becomes (200, 1600 - 400) = (200, 1200). A point over a left or bottom bar
// comes out negative.
glm::vec2 WindowToPixels(unsigned windowId, float x, float y) {
    // Window coordinates are points from the top left; the drawable may have more pixels.
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            const float sx = static_cast<float>(dw) / static_cast<float>(ww);
            const float sy = static_cast<float>(dh) / static_cast<float>(wh);
            // The game may sit between bars: its pixels start at the viewport's corner.
            return {x * sx - static_cast<float>(Screen::viewportX()),
                    static_cast<float>(dh) - y * sy - static_cast<float>(Screen::viewportY())};
        }
    }
    // Without a usable window the points are taken as pixels, one to one, and flipped by the
    // surface height.
    return {x - static_cast<float>(Screen::viewportX()),
            static_cast<float>(Screen::surfaceHeight()) - y - static_cast<float>(Screen::viewportY())};
}

}  // namespace

std::optional<DevicePointer> ToDevicePointer(const SDL_Event& event) {
    DevicePointer out;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // the finger events count
            const int button = ButtonIndex(event.button.button);
            // Buttons other than left, right and middle give no report.
            if (button < 0) return std::nullopt;
            out.kind = event.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Kind::Press : PointerInput::Kind::Release;
            out.button = button;
            out.pixel = WindowToPixels(event.button.windowID, static_cast<float>(event.button.x),
                                       static_cast<float>(event.button.y));
            return out;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            out.kind = PointerInput::Kind::Move;
            out.pixel = WindowToPixels(event.motion.windowID, static_cast<float>(event.motion.x),
                                       static_cast<float>(event.motion.y));
            return out;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.device = DevicePointer::Device::Finger;
            out.kind = event.type == SDL_FINGERDOWN     ? PointerInput::Kind::Press
                       : event.type == SDL_FINGERMOTION ? PointerInput::Kind::Move
                                                        : PointerInput::Kind::Release;
            // SDL's id tells simultaneous fingers apart. On an 800x1600 surface without bars, a
            // touch at (0.25, 0.25) lands on pixel (200, 1200).
            out.finger = static_cast<long long>(event.tfinger.fingerId);
            // Finger coordinates are 0..1 across the window, from the top left.
            out.pixel = {event.tfinger.x * static_cast<float>(Screen::surfaceWidth()) -
                             static_cast<float>(Screen::viewportX()),
                         (1.0f - event.tfinger.y) * static_cast<float>(Screen::surfaceHeight()) -
                             static_cast<float>(Screen::viewportY())};
            return out;
        default: return std::nullopt;
    }
}

}  // namespace Engine
