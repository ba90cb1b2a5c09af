/*
 * Sizes the game's canvas for a page and maps points on it to drawing-buffer pixels.
 */
#include "engine/platform/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

glm::vec2 CanvasLayout::ToPixels(double cssX, double cssY) const {
    const double sx = pixelWidth / cssWidth, sy = pixelHeight / cssHeight;
    // Flips y: with 200 pixels over 100 CSS pixels, cssY 25 becomes 150.
    return {static_cast<float>(cssX * sx), static_cast<float>(pixelHeight - cssY * sy)};
}

CanvasLayout LayOutCanvas(double viewWidth, double viewHeight, double devicePixelRatio) {
    CanvasLayout out;
    // The negated tests also catch NaN, which leaves the 1 x 1 default.
    if (!(viewWidth >= 1.0) || !(viewHeight >= 1.0)) return out;
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    double w = viewWidth, h = viewHeight;
    if (w / h > kFilledAspectLimit) {
        constexpr double kAspect = 9.0 / 16.0;
        // A 1920 x 1080 page gets a band 607.5 wide and 1080 high.
        w = h * kAspect;
        if (w > viewWidth) {
            w = viewWidth;
            h = w / kAspect;
        }
    }
    out.cssWidth = w;
    out.cssHeight = h;
    out.pixelWidth = std::max(1, static_cast<int>(std::lround(w * ratio)));
    out.pixelHeight = std::max(1, static_cast<int>(std::lround(h * ratio)));
    return out;
}

}  // namespace Engine
