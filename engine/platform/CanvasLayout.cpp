/*
 * Computes the canvas's place and pixel size on a page, and converts points and covered margins
 * into its pixels. LayOutCanvas picks the CSS size and derives the buffer size from it. The other
 * two functions take their scale from that result, as pixels over CSS size on each axis, so
 * rounding the buffer is accounted for.
 */
#include "engine/platform/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

glm::vec2 CanvasLayout::ToPixels(double cssX, double cssY) const {
    const double sx = pixelWidth / cssWidth, sy = pixelHeight / cssHeight;
    // CSS y grows downwards, so it is subtracted from the height: y 0 maps to pixelHeight.
    return {static_cast<float>(cssX * sx), static_cast<float>(pixelHeight - cssY * sy)};
}

SafeInsets CanvasSafeInsets(const CanvasLayout& layout, double canvasLeft, double canvasTop, double pageWidth,
                            double pageHeight, const PageInsets& page) {
    const double sx = layout.pixelWidth / layout.cssWidth, sy = layout.pixelHeight / layout.cssHeight;
    // A margin counts only as far as it reaches into the canvas (a band on a wide
    // screen leaves a side notch in the bars beside it).
    auto pixels = [](double css, double scale) {
        // The small subtraction keeps floating-point residue just above a whole number from adding
        // a pixel.
        return css > 0.0 && std::isfinite(css) ? static_cast<int>(std::ceil(css * scale - 1e-6)) : 0;
    };
    SafeInsets out;
    out.top = pixels(page.top - canvasTop, sy);
    // Canvas bottom minus the start of the covered strip: top 20, height 760, page 800 and margin
    // 34 give 780 - 766 = 14 CSS pixels.
    out.bottom = pixels(canvasTop + layout.cssHeight - (pageHeight - page.bottom), sy);
    out.left = pixels(page.left - canvasLeft, sx);
    out.right = pixels(canvasLeft + layout.cssWidth - (pageWidth - page.right), sx);
    return out;
}

CanvasLayout LayOutCanvas(double viewWidth, double viewHeight, double devicePixelRatio) {
    CanvasLayout out;
    // Written as negated comparisons so that NaN also yields the default 1 x 1 layout.
    if (!(viewWidth >= 1.0) || !(viewHeight >= 1.0)) return out;
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    double w = viewWidth, h = viewHeight;
    // A 1000 x 800 page has shape 1.25, so the band becomes 450 x 800; at ratio 2 its buffer is
    // 900 x 1600.
    if (w / h > kFilledAspectLimit) {
        constexpr double kAspect = 9.0 / 16.0;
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
