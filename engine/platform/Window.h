#pragma once
// The game's window and GL context, and the input source that comes with it. On the
// desktop an SDL2 window with an OpenGL 3.3 core context (through libepoxy), vsync where the driver has it,
// resizable, portrait 540 x 960 unless told otherwise (or smaller, to fit the display),
// the game letterboxed in it when its shape differs; in a browser the page's canvas
// with a WebGL2 context, filling the screen in portrait at the device pixel ratio. The
// build picks one. Owned by the app, which must destroy the Runtime (and its Renderer)
// before the Window. Keeps Screen in step with the drawable size. Creating one without
// a display throws DisplayUnavailableError, whose message is one line telling the player
// what to do.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <memory>
#include <vector>

#include "engine/input/DevicePointer.h"

namespace Engine {

/// No display (or no usable OpenGL 3.3) could be had; what() is one line for the player.
class DisplayUnavailableError : public std::runtime_error {
public:
    explicit DisplayUnavailableError(const std::string& detail);
    /// What SDL or GL said.
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

/// Writes "<program>: <message>" as one line; the app then exits with its own code (2).
void ReportDisplayFailure(const DisplayUnavailableError& error, std::ostream& out, const std::string& program = "plunger");

/// The platform's window services (on the desktop SDL's video: the display connection and
/// the input methods over D-Bus), started ahead of the window itself. Their start may run a
/// helper program (D-Bus's autolaunch forks), and a process that forks while other threads
/// run can leave the child stuck on a lock one of them held (the sanitizers' allocator, for
/// one): start-up makes one of these before it starts any thread, and keeps it as long as
/// the window. Without a display it does nothing (the window then says why); in a browser
/// there is nothing to start.
class WindowServices {
public:
    WindowServices();
    ~WindowServices();
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

private:
    bool started_ = false;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// The window size for a game of width x height on a display whose usable area (without
/// task bars) is usableWidth x usableHeight: the game's own size when it fits in 90 % of
/// that area, else scaled down keeping its shape.
WindowSize FitWindowToDisplay(int width, int height, int usableWidth, int usableHeight);

struct WindowOptions {
    std::string title = "Plunger";
    /// The game's size; its shape (width / height) is kept whatever the window's shape.
    int width = 540;
    int height = 960;
    /// Shrink the window, keeping its shape, to at most 90 % of the usable height of
    /// the display it opens on (and 90 % of its width). Off: exactly width x height.
    bool fitDisplay = false;
    bool resizable = true;
    /// Multisampling of the window's own framebuffer (falls back to none when the driver
    /// refuses). The Renderer smooths the 3D view in its own buffer, so this stays 0
    /// unless something draws straight into the window.
    int msaaSamples = 0;
};

class Window {
public:
    /// Opens the window and makes its context current; throws DisplayUnavailableError.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Events
    /// Every mouse and finger happening, in drawable pixels (input consumes them).
    std::function<void(const DevicePointer&)> onPointer;
    /// Keyboard focus gained (true) or lost (false).
    std::function<void(bool focused)> onFocus;
    /// The game went out of sight (minimised window, hidden tab: true) or came back (false).
    std::function<void(bool paused)> onPause;
    /// A key went down (no auto-repeats), by its name: "Escape", "F3", "F11", "A", ...
    std::function<void(const std::string& key)> onKey;
    /// Takes every pending event: refits Screen on resizes (the game keeps its shape,
    /// centred between black bars), toggles full screen on F11, notes close requests,
    /// and reports pointers, focus and visibility through the callbacks above.
    void PollEvents();
    /// Asks for a new window size (as dragging its corner does); Screen refits when
    /// the system has applied it, on a later PollEvents.
    void Resize(int width, int height);
    /// Full screen on the desktop's resolution, or back to the window.
    void ToggleFullscreen();
    bool fullscreen() const;
    /// The user closed the window (or the system asked the app to quit).
    bool closeRequested() const { return closeRequested_; }
    /// Queues a press of the named key (as a person makes it) for the next PollEvents.
    void PushKey(const std::string& name);
    /// Queues a click on the window's close button for the next PollEvents.
    void PushClose();
    /// Whether name is a key this platform can report.
    static bool KnowsKey(const std::string& name);

    // Frames
    /// Shows the frame just drawn.
    void SwapBuffers();
    /// Sleeps (never spins) until 1/targetFrameRate s have passed since the previous call
    /// (no wait for targetFrameRate <= 0; a swap that waited for the display has usually
    /// used it up); returns the seconds since the previous call (the frame time).
    float PaceFrame(int targetFrameRate);

    // Pixels
    /// RGBA of the frame being drawn (call before SwapBuffers), top row first.
    std::vector<uint8_t> ReadPixels(int& width, int& height) const;
    /// Saves the frame being drawn as a PNG; throws std::runtime_error naming the path on failure.
    void SaveScreenshot(const std::filesystem::path& path) const;

    // Size
    int drawableWidth() const;
    int drawableHeight() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ... llvmpipe", for the log.
    std::string glDescription() const;

    /// The platform's own window state (its implementation file defines it).
    struct Native;

private:
    std::unique_ptr<Native> native_;
    bool closeRequested_ = false;
    float aspect_ = 9.0f / 16.0f;
};

}  // namespace Engine
