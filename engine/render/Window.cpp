/*
 * Opens an SDL window with an OpenGL 3.3 core context, passes its events on, paces frames and
 * reads the picture back. The constructor either ends with both window and context or undoes what
 * it started and throws DisplayUnavailableError. When the drawable size may have changed, Screen
 * is refitted to it with the aspect ratio of the size first asked for. PaceFrame does the waiting
 * between frames, as the swap interval is set to 0.
 */
#include "engine/render/Window.h"

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <ostream>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "engine/render/GpuResources.h"
#include "engine/render/Screen.h"

namespace Engine {

namespace {

// The text ends up inside brackets in a longer sentence, so its line breaks and closing full stops
// are removed.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text;
}

}  // namespace

DisplayUnavailableError::DisplayUnavailableError(const std::string& detail)
    : std::runtime_error("no display available (" + OneLine(detail) +
                         "); run with --headless, or under a virtual display: xvfb-run scripts/play"),
      detail_(OneLine(detail)) {}

WindowSize FitWindowToDisplay(int width, int height, int usableWidth, int usableHeight) {
    // The window is kept within 90% of the usable area and never enlarged. For 900x1800 on
    // 1600x1000 the factors are 1.6 for width and 0.5 for height, so the height becomes 900 and
    // the width, worked out from the whole-number height to hold the aspect ratio, 450. Both sides
    // must be above zero, as they are divided by.
    const double scale = std::min({1.0, 0.9 * usableHeight / height, 0.9 * usableWidth / width});
    if (scale >= 1.0) return {width, height};
    const int h = std::max(1, static_cast<int>(height * scale));
    return {std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * width / height))), h};
}

void ReportDisplayFailure(const DisplayUnavailableError& error, std::ostream& out, const std::string& program) {
    out << program << ": " << error.what() << "\n";
}

Window::Window(const WindowOptions& options) {
    // Without a display SDL quietly falls back to its off-screen driver and the game would
    // run with nobody seeing it; an explicit SDL_VIDEODRIVER still wins.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver))
        throw DisplayUnavailableError("DISPLAY and WAYLAND_DISPLAY are unset");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw DisplayUnavailableError(std::string("SDL video: ") + SDL_GetError());

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int w = std::max(1, options.width), h = std::max(1, options.height);
    // Taken before the fit below, so rounding there does not shift the ratio.
    aspect_ = static_cast<float>(w) / static_cast<float>(h);
    SDL_Rect usable{};
    if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const WindowSize fitted = FitWindowToDisplay(w, h, usable.w, usable.h);
        w = fitted.width;
        h = fitted.height;
    }
    // Multisampling is tried first, then a plain window. The window is destroyed between tries
    // because its pixel format is fixed at creation. With msaaSamples at 0 the first try is also
    // the last.
    for (int samples : {options.msaaSamples, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(0, samples));
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (context_ || samples == 0) break;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_ || !context_) {
        // The message is copied first, since the clean-up calls may replace it. The destructor
        // does not run when a constructor throws, so everything is undone here.
        const std::string why = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        throw DisplayUnavailableError((context_ ? "" : "no OpenGL 3.3 core context: ") + why);
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    if (epoxy_gl_version() < 33) {
        // Read while the context is still current, because epoxy asks GL for it. The number is ten
        // times major plus minor: 21 prints as 2.1.
        const int version = epoxy_gl_version();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        throw DisplayUnavailableError("OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                                      " found, 3.3 needed");
    }
    SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(window_, 90, 160);
    // The drawable size in pixels can differ from the window size on high-density screens; a size
    // of 0 is raised to 1.
    Screen::FitInto(std::max(1, drawableWidth()), std::max(1, drawableHeight()), aspect_);
    lastPace_ = SDL_GetPerformanceCounter();
}

Window::~Window() {
    if (context_) {
        // GpuResources is flushed and discarded before the context goes, since GL calls need a
        // current one.
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        GpuResources::Flush();
        GpuResources::Discard();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

void Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closeRequested_ = true;
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                Screen::FitInto(std::max(1, drawableWidth()), std::max(1, drawableHeight()), aspect_);
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        }
        // Repeats are skipped so that holding F11 toggles once.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) ToggleFullscreen();
        if (onEvent) onEvent(event);
    }
}

void Window::Resize(int width, int height) { SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height)); }

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Screen::FitInto(std::max(1, drawableWidth()), std::max(1, drawableHeight()), aspect_);
}

// The desktop fullscreen flag includes this bit, so the test holds for the mode ToggleFullscreen
// sets.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

// Returns the seconds since the last call, after waiting out the rest of the frame; a rate of 0 or
// less does not wait. At 60 a second with 10 ms used, about 6.7 ms remain: SDL_Delay gets 5 ms and
// the rest is spun.
float Window::PaceFrame(int targetFrameRate) {
    const double frequency = double(SDL_GetPerformanceFrequency());
    if (targetFrameRate > 0) {
        const double target = 1.0 / double(targetFrameRate);
        for (;;) {
            const double elapsed = double(SDL_GetPerformanceCounter() - lastPace_) / frequency;
            const double remaining = target - elapsed;
            if (remaining <= 0) break;
            // Sleep most of the wait, then spin the last millisecond for an even cadence.
            if (remaining > 0.002) SDL_Delay(static_cast<Uint32>((remaining - 0.001) * 1000.0));
        }
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const float delta = float(double(now - lastPace_) / frequency);
    // Counting restarts from the real time, so a late frame is not made up by shorter ones.
    lastPace_ = now;
    return delta;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

std::string Window::glDescription() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
}

std::vector<uint8_t> Window::ReadPixels(int& width, int& height) const {
    width = drawableWidth();
    height = drawableHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The drawn picture is in the back buffer until SwapBuffers, after which its content is
    // undefined, so call this before swapping.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL hands rows bottom first; images want the top row first.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Rows are swapped in pairs up to the middle: with height 5, 0 with 4 and 1 with 3, while row
    // 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
    return pixels;
}

void Window::SaveScreenshot(const std::filesystem::path& path) const {
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = ReadPixels(w, h);
    std::error_code ec;
    // An error making the folder is left to show up as a failed write below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!stbi_write_png(path.string().c_str(), w, h, 4, pixels.data(), w * 4))
        throw std::runtime_error("Cannot write screenshot " + path.string());
}

}  // namespace Engine
