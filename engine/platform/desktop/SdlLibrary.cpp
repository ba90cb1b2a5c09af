// SDL2 is loaded the first time the game calls it, not with the program: a run without a
// window or sound (headless, tests, tools) never loads it nor the fifty-odd libraries it
// brings (X11, Wayland, PulseAudio, ALSA, D-Bus...), which is most of what the dynamic
// loader does before main. Each SDL function the engine uses is defined here with the
// header's own signature and hands over to the real one, looked up once.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include <SDL.h>

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

void* Library() {
    static void* const handle = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw std::runtime_error(std::string("cannot load ") + kLibrary + ": " + (why ? why : "unknown error"));
    }
    return handle;
}

template <class F>
F Real(const char* name) {
    void* symbol = dlsym(Library(), name);
    if (!symbol) throw std::runtime_error(std::string(kLibrary) + " has no " + name);
    return reinterpret_cast<F>(symbol);
}

}  // namespace

// The real function is looked up at the first call of each (thread-safe static).
#define PLUNGER_SDL(ret, name, params, args)                                   \
    extern "C" ret SDLCALL name params {                                       \
        static const auto real = Real<decltype(&::name)>(#name);               \
        return real args;                                                      \
    }

PLUNGER_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags))
PLUNGER_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
PLUNGER_SDL(const char*, SDL_GetError, (void), ())
PLUNGER_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
// Sound
PLUNGER_SDL(const char*, SDL_GetCurrentAudioDriver, (void), ())
PLUNGER_SDL(SDL_AudioDeviceID, SDL_OpenAudioDevice,
            (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes),
            (device, iscapture, desired, obtained, allowed_changes))
PLUNGER_SDL(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
PLUNGER_SDL(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
// Events and keys
PLUNGER_SDL(int, SDL_PollEvent, (SDL_Event * event), (event))
PLUNGER_SDL(int, SDL_PushEvent, (SDL_Event * event), (event))
PLUNGER_SDL(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
PLUNGER_SDL(SDL_Keycode, SDL_GetKeyFromName, (const char* name), (name))
// Time
PLUNGER_SDL(Uint64, SDL_GetPerformanceCounter, (void), ())
PLUNGER_SDL(Uint64, SDL_GetPerformanceFrequency, (void), ())
PLUNGER_SDL(void, SDL_Delay, (Uint32 ms), (ms))
// Windows
PLUNGER_SDL(const char*, SDL_GetCurrentVideoDriver, (void), ())
PLUNGER_SDL(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
PLUNGER_SDL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
            (title, x, y, w, h, flags))
PLUNGER_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window))
PLUNGER_SDL(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
PLUNGER_SDL(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))
PLUNGER_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
PLUNGER_SDL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
PLUNGER_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
PLUNGER_SDL(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h), (window, min_w, min_h))
PLUNGER_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
// OpenGL
PLUNGER_SDL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
PLUNGER_SDL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
PLUNGER_SDL(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
PLUNGER_SDL(SDL_Window*, SDL_GL_GetCurrentWindow, (void), ())
PLUNGER_SDL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
PLUNGER_SDL(int, SDL_GL_SetSwapInterval, (int interval), (interval))
PLUNGER_SDL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
PLUNGER_SDL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
