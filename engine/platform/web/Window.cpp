// The browser side of the window: the page's canvas with a WebGL2 context, sized to the
// screen in portrait at the device pixel ratio (a 9:16 band on wide screens), with touch,
// mouse, focus and visibility taken from html5.h callbacks. The browser paces frames and
// shows each one when the frame callback returns.
#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/Gl.h"
#include "engine/platform/CanvasLayout.h"
#include "engine/platform/GpuResources.h"
#include "engine/platform/Screen.h"

namespace Engine {

namespace {

constexpr const char* kCanvas = "#canvas";

/// Frame statistics the browser test reads (window.plungerStats).
EM_JS(void, plunger_note_frame, (double workMs), {
    var s = window.plungerStats || (window.plungerStats = {frames : 0, workMs : 0, firstFrameMs : 0});
    s.frames += 1;
    s.workMs += workMs;
    if (s.frames == 1) s.firstFrameMs = performance.now();
});

/// Where the canvas's top left corner is in the page's visible area (CSS pixels), so
/// that a pointer's client position becomes a position on the canvas whatever element
/// the event was heard on.
EM_JS(void, plunger_canvas_origin, (double* left, double* top), {
    var rect = document.getElementById("canvas").getBoundingClientRect();
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
});

/// The page's size and its safe-area margins (CSS pixels: width, height, top, right,
/// bottom, left), which the page puts on its #safe-area element as padding.
EM_JS(void, plunger_page_safe_area, (double* out), {
    var probe = document.getElementById("safe-area");
    var values = [ window.innerWidth, window.innerHeight, 0, 0, 0, 0 ];
    if (probe) {
        var style = getComputedStyle(probe);
        var rect = probe.getBoundingClientRect();
        var sides = [ style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft ];
        values = [ rect.width, rect.height ].concat(sides.map(function(v) { return parseFloat(v) || 0; }));
    }
    for (var i = 0; i < 6; i++) HEAPF64[(out >> 3) + i] = values[i];
});

/// Touches on the canvas: every changed one goes to plunger_touch (0 press, 1 move,
/// 2 release) at its place in the page's visible area. The browser's own use of a touch
/// (scrolling, zooming, the mouse events it makes up from a tap) is cancelled wherever it
/// still can be: a touch the browser has already committed to (one begun while it settles
/// a new screen size, such as on entering full screen) is not cancelable, and trying to
/// cancel it would only put an error on the console.
EM_JS(void, plunger_listen_to_touches, (void* native), {
    var kinds = {touchstart : 0, touchmove : 1, touchend : 2, touchcancel : 2};
    var listener = Module.plungerTouches = function(e) {
        for (var i = 0; i < e.changedTouches.length; i++) {
            var t = e.changedTouches[i];
            _plunger_touch(native, kinds[e.type], t.identifier, t.clientX, t.clientY);
        }
        if (e.cancelable) e.preventDefault();
    };
    for (var type in kinds) document.getElementById("canvas").addEventListener(type, listener, {passive : false});
});

EM_JS(void, plunger_stop_listening_to_touches, (), {
    for (var type of["touchstart", "touchmove", "touchend", "touchcancel"])
        document.getElementById("canvas").removeEventListener(type, Module.plungerTouches, {passive : false});
});

EM_JS(void, plunger_mark_context, (), { performance.mark("plunger-webgl2-context"); });
EM_JS(void, plunger_mark_first_frame_start, (), { performance.mark("plunger-first-frame-start"); });

}  // namespace

struct Window::Native {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    Window* owner = nullptr;
    CanvasLayout layout;
    double lastPace = 0;
    double frameStart = 0;
    // The page's state as the game was last told it: a hidden page also loses focus (and a
    // shown one regains it), each its own event, so both are folded into one "away".
    // Visibility rules: a shown page is back even when the focus does not return with it
    // (it may stay in the address bar); focus moves count only while the page is shown.
    bool hidden = false;
    bool focused = true;
    bool toldAway = false;

    /// Tells the game once per trip away and once per return, by whichever event came
    /// first, always as a pause: the return must undo what the trip away did.
    void Update(bool byVisibility) {
        if (byVisibility && !hidden) focused = true;
        const bool away = hidden || !focused;
        if (away == toldAway) return;
        toldAway = away;
        if (owner->onPause) owner->onPause(away);
    }

    void Relayout() {
        double viewW = 0, viewH = 0;
        emscripten_get_element_css_size("#viewport", &viewW, &viewH);
        layout = LayOutCanvas(viewW, viewH, emscripten_get_device_pixel_ratio());
        emscripten_set_element_css_size(kCanvas, layout.cssWidth, layout.cssHeight);
        emscripten_set_canvas_element_size(kCanvas, layout.pixelWidth, layout.pixelHeight);
        Screen::SetResolution(layout.pixelWidth, layout.pixelHeight);
        // Buttons and texts keep clear of a notch and a home bar; the game does not know
        // where they come from.
        double page[6] = {};
        plunger_page_safe_area(page);
        double left = 0, top = 0;
        plunger_canvas_origin(&left, &top);
        Screen::SetSafeInsets(CanvasSafeInsets(layout, left, top, page[0], page[1], {page[2], page[3], page[4], page[5]}));
    }
    /// A pointer at (clientX, clientY) of the page's visible area.
    void Pointer(DevicePointer::Device device, PointerInput::Kind kind, double clientX, double clientY, int button,
                 long long finger) {
        if (!owner->onPointer) return;
        double left = 0, top = 0;
        plunger_canvas_origin(&left, &top);
        DevicePointer p;
        p.device = device;
        p.kind = kind;
        p.pixel = layout.ToPixels(clientX - left, clientY - top);
        p.button = button;
        p.finger = finger;
        owner->onPointer(p);
    }
};

namespace {

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* n = static_cast<Window::Native*>(user);
    // The browser numbers buttons left, middle, right; the engine left, right, middle.
    const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        n->Pointer(DevicePointer::Device::Mouse, PointerInput::Kind::Move, e->clientX, e->clientY, 0, 0);
    } else if (button >= 0) {
        n->Pointer(DevicePointer::Device::Mouse,
                   type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerInput::Kind::Press : PointerInput::Kind::Release,
                   e->clientX, e->clientY, button, 0);
    }
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    static_cast<Window::Native*>(user)->Relayout();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto* n = static_cast<Window::Native*>(user);
    n->hidden = e->hidden != 0;
    n->Update(true);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    auto* n = static_cast<Window::Native*>(user);
    n->focused = type == EMSCRIPTEN_EVENT_FOCUS;
    n->Update(false);
    return EM_FALSE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void plunger_touch(Window::Native* native, int kind, double finger, double clientX,
                                                   double clientY) {
    native->Pointer(DevicePointer::Device::Finger,
                    kind == 0   ? PointerInput::Kind::Press
                    : kind == 1 ? PointerInput::Kind::Move
                                : PointerInput::Kind::Release,
                    clientX, clientY, 0, static_cast<long long>(finger));
}

WindowServices::WindowServices() = default;
WindowServices::~WindowServices() = default;

Window::Window(const WindowOptions& options) : native_(std::make_unique<Native>()) {
    native_->owner = this;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // At two or more device pixels per CSS pixel edges are already fine; multisampling
    // them would only cost a phone's fill rate.
    attributes.antialias = options.msaaSamples > 0 && emscripten_get_device_pixel_ratio() < 2.0 ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // The renderer uses WebGL2's core alone. Switching on every extension the browser
    // offers (emscripten's default) asks for each one in turn and holds up the start.
    attributes.enableExtensionsByDefault = EM_FALSE;
    native_->context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (native_->context <= 0) throw DisplayUnavailableError("this browser gives no WebGL2 context");
    emscripten_webgl_make_context_current(native_->context);
    plunger_mark_context();
    native_->Relayout();

    Native* n = native_.get();
    plunger_listen_to_touches(n);
    // A press starts on the canvas; its moves and its release are heard on the whole page,
    // so a drag that leaves the canvas still ends. All of them are placed on the canvas.
    emscripten_set_mousedown_callback(kCanvas, n, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, n, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, n, EM_TRUE, OnMouse);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, n, EM_FALSE, OnResize);
    emscripten_set_visibilitychange_callback(n, EM_FALSE, OnVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, n, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, n, EM_FALSE, OnFocus);
    native_->lastPace = emscripten_get_now();
    native_->frameStart = native_->lastPace;
}

Window::~Window() {
    if (!native_) return;
    emscripten_html5_remove_all_event_listeners();
    plunger_stop_listening_to_touches();
    if (native_->context > 0) {
        GpuResources::Flush();
        GpuResources::Discard();
        emscripten_webgl_destroy_context(native_->context);
    }
}

void Window::PollEvents() {
    // The browser delivers events between frames, straight to the callbacks.
    if (native_->frameStart == native_->lastPace) plunger_mark_first_frame_start();
    native_->frameStart = emscripten_get_now();
}

// The page has no keys of its own to give; a pushed key or close is delivered at once.
void Window::PushKey(const std::string& name) {
    if (onKey) onKey(name);
}

void Window::PushClose() { closeRequested_ = true; }

bool Window::KnowsKey(const std::string& name) { return !name.empty(); }

// The page sizes the canvas; the browser's own full screen is the player's to choose.
void Window::Resize(int, int) {}

void Window::ToggleFullscreen() {}

bool Window::fullscreen() const { return false; }

void Window::SwapBuffers() {
    // The browser shows the frame when the frame callback returns.
    plunger_note_frame(emscripten_get_now() - native_->frameStart);
}

float Window::PaceFrame(int) {
    // The browser's animation timer paces frames to the display.
    const double now = emscripten_get_now();
    const float delta = static_cast<float>((now - native_->lastPace) / 1000.0);
    native_->lastPace = now;
    return delta;
}

int Window::drawableWidth() const { return native_->layout.pixelWidth; }

int Window::drawableHeight() const { return native_->layout.pixelHeight; }

}  // namespace Engine
