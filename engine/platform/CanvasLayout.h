#pragma once
// Where the game's canvas sits in a browser page and how many pixels it has. A portrait
// screen (a phone) is filled whole; anything wider gets a centred 9:16 band, the shape
// the game is made for. The pixel size follows the device pixel ratio, so a phone's
// screen is drawn at its own resolution. Pure arithmetic, used by the web window.
#include <glm/glm.hpp>

#include "engine/platform/Screen.h"

namespace Engine {

struct CanvasLayout {
    /// Size on the page, in CSS pixels.
    double cssWidth = 1, cssHeight = 1;
    /// Size of the drawing buffer, in device pixels.
    int pixelWidth = 1, pixelHeight = 1;

    /// A point on the canvas in CSS pixels from its top left, as screen pixels from the
    /// bottom left (the engine's convention).
    glm::vec2 ToPixels(double cssX, double cssY) const;
};

/// Margins of a page that its device covers (CSS pixels from each edge), as the page's
/// env(safe-area-inset-*) gives them.
struct PageInsets {
    double top = 0, right = 0, bottom = 0, left = 0;
};

/// What of the page's margins falls on a canvas laid out as `layout` whose top left
/// corner is at (canvasLeft, canvasTop) on a page of `pageWidth` x `pageHeight` CSS
/// pixels, in the canvas's pixels (rounded up, so the safe area is never overstated).
SafeInsets CanvasSafeInsets(const CanvasLayout& layout, double canvasLeft, double canvasTop, double pageWidth,
                            double pageHeight, const PageInsets& page);

/// The widest screen shape (width / height) still filled whole rather than banded.
inline constexpr double kFilledAspectLimit = 0.6;

/// The canvas for a page of `viewWidth` x `viewHeight` CSS pixels at `devicePixelRatio`
/// (non-positive ratios count as 1; an empty page gives a 1 x 1 canvas).
CanvasLayout LayOutCanvas(double viewWidth, double viewHeight, double devicePixelRatio);

}  // namespace Engine
