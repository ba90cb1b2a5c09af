#pragma once
// Size of the render target in pixels: the window's drawable size, or the
// --resolution of a headless run (540 x 960 portrait unless told otherwise). Cameras
// and the canvas read it, so projections work the same with or without a window.
namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

    /// Width in pixels.
    static int width();
    /// Height in pixels.
    static int height();
    /// Set by the window on resize or by the app from --resolution; throws
    /// InvalidArgumentError for a size below 1 pixel.
    static void SetResolution(int width, int height);
    /// Back to 540 x 960.
    static void Reset();
};

}  // namespace Engine
