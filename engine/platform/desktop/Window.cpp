/*
 * Opens the SDL window with its OpenGL 3.3 core context, feeds its events to the callbacks and
 * paces the frames. PollEvents drains SDL's queue: it records close requests, refits Screen when
 * the size changes, and passes keys, focus, pause and pointer reports on. Keys and closes pushed
 * by code go through that same queue, so they take the path of real input. WindowServices and
 * Window each start the video subsystems and quit them again; SDL counts these starts, so either
 * may end first.
 */
#include "engine/platform/Window.h"

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <thread>

#include <SDL.h>

#include "engine/platform/Gl.h"
#include "engine/platform/desktop/SdlPointer.h"
#include "engine/platform/GpuResources.h"
#include "engine/platform/Screen.h"

namespace Engine {

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Performance counter value at the end of the last PaceFrame, from which the next delta is
    // measured.
    uint64_t lastPace = 0;
};

namespace {

constexpr Uint32 kVideoSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

// Without a display SDL quietly falls back to its off-screen driver and the game would
// run with nobody seeing it; an explicit SDL_VIDEODRIVER still wins.
bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (display && *display) || (wayland && *wayland) || (driver && *driver);
}

}  // namespace

WindowServices::WindowServices() {
    if (!HasDisplay()) return;
    // The app handles SIGINT and SIGTERM itself, so the log can say which ended the run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A failure is the window's to report, with the rest of what it knows.
    started_ = SDL_InitSubSystem(kVideoSubsystems) == 0;
}

WindowServices::~WindowServices() {
    // Quits only what was started, to keep SDL's count of starts balanced.
    if (started_) SDL_QuitSubSystem(kVideoSubsystems);
}

// A constructor that throws never reaches the destructor, so each failure after SDL has started
// must undo its own steps before throwing.
Window::Window(const WindowOptions& options) : native_(std::make_unique<Native>()) {
    if (!HasDisplay()) throw DisplayUnavailableError("DISPLAY and WAYLAND_DISPLAY are unset");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(kVideoSubsystems) != 0)
        throw DisplayUnavailableError(std::string("SDL video: ") + SDL_GetError());

    // SDL reads these attributes while creating the window and context, so they have to be set
    // before either exists.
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
    // Taken from the requested size, before fitting to the display can round it; Screen keeps this
    // shape through later resizes. A 720x1280 request gives 0.5625.
    aspect_ = static_cast<float>(w) / static_cast<float>(h);
    SDL_Rect usable{};
    if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const WindowSize fitted = FitWindowToDisplay(w, h, usable.w, usable.h);
        w = fitted.width;
        h = fitted.height;
    }
    // Tries the requested multisampling first, then none. With 4 samples refused, the second pass
    // asks for 0; a request for 0 ends after one pass.
    for (int samples : {options.msaaSamples, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(0, samples));
        native_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (native_->window) native_->context = SDL_GL_CreateContext(native_->window);
        if (native_->context || samples == 0) break;
        // The sample count belongs to the window's pixel format, so the next try needs a new
        // window.
        if (native_->window) SDL_DestroyWindow(native_->window);
        native_->window = nullptr;
    }
    if (!native_->window || !native_->context) {
        // Copied before the cleanup, since further SDL calls may replace the error text.
        const std::string why = SDL_GetError();
        if (native_->window) SDL_DestroyWindow(native_->window);
        native_->window = nullptr;
        SDL_QuitSubSystem(kVideoSubsystems);
        throw DisplayUnavailableError((native_->context ? "" : "no OpenGL 3.3 core context: ") + why);
    }
    SDL_GL_MakeCurrent(native_->window, native_->context);
    // The version is ten times the major number plus the minor, so 33 means 3.3 and a 21 is
    // reported as "2.1". It is read while the context still exists.
    if (epoxy_gl_version() < 33) {
        const int version = epoxy_gl_version();
        SDL_GL_DeleteContext(native_->context);
        SDL_DestroyWindow(native_->window);
        native_->context = nullptr;
        native_->window = nullptr;
        SDL_QuitSubSystem(kVideoSubsystems);
        throw DisplayUnavailableError("OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                                      " found, 3.3 needed");
    }
    // The swap waits for the display where the driver can (late frames shown at once
    // rather than a whole refresh later); PaceFrame sleeps whatever of the frame is left.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    SDL_SetWindowMinimumSize(native_->window, 90, 160);
    Screen::FitInto(std::max(1, drawableWidth()), std::max(1, drawableHeight()), aspect_);
    native_->lastPace = SDL_GetPerformanceCounter();
}

Window::~Window() {
    if (native_ && native_->context) {
        // GL objects can be released only while their context is current, so the GPU resources go
        // first, then the context, then the window.
        SDL_GL_MakeCurrent(native_->window, native_->context);
        GpuResources::Flush();
        GpuResources::Discard();
        SDL_GL_DeleteContext(native_->context);
    }
    if (native_ && native_->window) SDL_DestroyWindow(native_->window);
    SDL_QuitSubSystem(kVideoSubsystems);
}

void Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closeRequested_ = true;
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                Screen::FitInto(std::max(1, drawableWidth()), std::max(1, drawableHeight()), aspect_);
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            if (onFocus && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) onFocus(true);
            if (onFocus && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) onFocus(false);
            if (onPause && event.window.event == SDL_WINDOWEVENT_MINIMIZED) onPause(true);
            if (onPause && event.window.event == SDL_WINDOWEVENT_RESTORED) onPause(false);
        }
        // Auto-repeat is dropped, so holding F11 toggles once. F11 is also passed on to onKey like
        // other keys.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (event.key.keysym.sym == SDLK_F11) ToggleFullscreen();
            if (onKey) onKey(SDL_GetKeyName(event.key.keysym.sym));
        }
        if (onPointer) {
            if (const auto pointer = ToDevicePointer(event)) onPointer(*pointer);
        }
    }
}

// Queues a press and a release, which take effect at the next PollEvents. The zeroed event has its
// repeat flag clear, so the press is not filtered out there.
void Window::PushKey(const std::string& name) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void Window::PushClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

bool Window::KnowsKey(const std::string& name) {
    // Named without SDL's key map, which headless runs never set up.
    if (name == "Escape" || name == "F3" || name == "F11") return true;
    return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}

// Screen is not refitted here; that happens when PollEvents meets the resulting size event.
void Window::Resize(int width, int height) {
    SDL_SetWindowSize(native_->window, std::max(1, width), std::max(1, height));
}

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(native_->window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Refitted at once, so the rest of this frame need not wait for the size event.
    Screen::FitInto(std::max(1, drawableWidth()), std::max(1, drawableHeight()), aspect_);
}

// The desktop fullscreen flag contains this bit, so the test covers both kinds of fullscreen.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(native_->window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SwapBuffers() { SDL_GL_SwapWindow(native_->window); }

// Sleeps out the rest of the frame and returns the seconds since the previous call, sleep
// included. At a target of 60, 10 ms of work leaves about 6.7 ms to sleep; after 20 ms there is no
// sleep and about 0.02 is returned. A target of zero or less never sleeps.
float Window::PaceFrame(int targetFrameRate) {
    const double frequency = double(SDL_GetPerformanceFrequency());
    if (targetFrameRate > 0) {
        // One sleep, no spinning: the kernel's timers wake the thread within a tenth of
        // a millisecond, and a spin would burn the battery for the last of the wait.
        const double elapsed = double(SDL_GetPerformanceCounter() - native_->lastPace) / frequency;
        const double remaining = 1.0 / double(targetFrameRate) - elapsed;
        if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    }
    // Read again after the sleep, so the delta holds the time really slept, and stored so that no
    // time is lost between frames.
    const uint64_t now = SDL_GetPerformanceCounter();
    const float delta = float(double(now - native_->lastPace) / frequency);
    native_->lastPace = now;
    return delta;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native_->window, &w, &h);
    return h;
}

}  // namespace Engine
