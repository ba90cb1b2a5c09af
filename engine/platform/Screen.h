#pragma once
// Size of the render target in pixels: the game's area of the window, or the
// --resolution of a headless run (540 x 960 portrait unless told otherwise). Cameras
// and the canvas read it, so projections work the same with or without a window.
//
// A window of another shape than the game keeps the game in its own aspect, centred,
// with bars on the two spare sides (letterbox or pillarbox): the viewport is where in
// the window's drawable surface the game's pixels go.
namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

    /// Width in pixels.
    static int width();
    /// Height in pixels.
    static int height();
    /// Set by the app from --resolution (and by tests): the game fills the whole
    /// surface. Throws InvalidArgumentError for a size below 1 pixel.
    static void SetResolution(int width, int height);
    /// Back to 540 x 960 filling the surface.
    static void Reset();

    // Letterbox
    /// Fits the largest centred rectangle of aspect width/height `aspect` into a surface
    /// of that many pixels; the game's resolution becomes that rectangle. Throws
    /// InvalidArgumentError for a surface below 1 pixel or an aspect that is not positive.
    static void FitInto(int surfaceWidth, int surfaceHeight, float aspect);
    /// Lower-left corner of the game's area in the surface (origin bottom left).
    static int viewportX();
    static int viewportY();
    /// The whole drawable surface, bars included.
    static int surfaceWidth();
    static int surfaceHeight();
};

}  // namespace Engine
