#include "engine/input/InputSystem.h"

#include <SDL.h>

#include "engine/render/Screen.h"

namespace Engine {

namespace {

int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

bool ValidButton(int button) { return button >= 0 && button < InputSystem::ButtonCount; }

}  // namespace

glm::vec2 InputSystem::WindowToPixels(unsigned windowId, float x, float y) const {
    // Window coordinates are points from the top left; the drawable may have more pixels.
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            const float sx = static_cast<float>(dw) / static_cast<float>(ww);
            const float sy = static_cast<float>(dh) / static_cast<float>(wh);
            // The game may sit between bars: its pixels start at the viewport's corner.
            return {x * sx - static_cast<float>(Screen::viewportX()),
                    static_cast<float>(dh) - y * sy - static_cast<float>(Screen::viewportY())};
        }
    }
    return {x - static_cast<float>(Screen::viewportX()),
            static_cast<float>(Screen::surfaceHeight()) - y - static_cast<float>(Screen::viewportY())};
}

void InputSystem::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;  // the finger events count
            const int button = ButtonIndex(event.button.button);
            if (button < 0) return;
            PointerInput in;
            in.kind = event.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Kind::Press : PointerInput::Kind::Release;
            in.position = WindowToPixels(event.button.windowID, static_cast<float>(event.button.x),
                                         static_cast<float>(event.button.y));
            in.button = button;
            Enqueue(in);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            PointerInput in;
            in.kind = PointerInput::Kind::Move;
            in.position = WindowToPixels(event.motion.windowID, static_cast<float>(event.motion.x),
                                         static_cast<float>(event.motion.y));
            Enqueue(in);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long id = static_cast<long long>(event.tfinger.fingerId);
            PointerInput in;
            in.touch = true;
            // Finger coordinates are 0..1 across the window, from the top left.
            in.position = {event.tfinger.x * static_cast<float>(Screen::surfaceWidth()) -
                               static_cast<float>(Screen::viewportX()),
                           (1.0f - event.tfinger.y) * static_cast<float>(Screen::surfaceHeight()) -
                               static_cast<float>(Screen::viewportY())};
            if (event.type == SDL_FINGERDOWN) {
                fingers_.insert(id);
                if (hasPrimaryFinger_) return;  // only the first finger drives the pointer
                hasPrimaryFinger_ = true;
                primaryFinger_ = id;
                in.kind = PointerInput::Kind::Press;
            } else if (event.type == SDL_FINGERMOTION) {
                if (!hasPrimaryFinger_ || id != primaryFinger_) return;
                in.kind = PointerInput::Kind::Move;
            } else {
                fingers_.erase(id);
                if (!hasPrimaryFinger_ || id != primaryFinger_) return;
                hasPrimaryFinger_ = false;
                in.kind = PointerInput::Kind::Release;
            }
            Enqueue(in);
            return;
        }
        default: return;
    }
}

void InputSystem::InjectPress(const glm::vec2& pixels) {
    Enqueue({PointerInput::Kind::Press, pixels, 0, true}, true);
}

void InputSystem::InjectMove(const glm::vec2& pixels) { Enqueue({PointerInput::Kind::Move, pixels, 0, true}, true); }

void InputSystem::InjectRelease() { Enqueue({PointerInput::Kind::Release, queuedPosition_, 0, true}, true); }

void InputSystem::Enqueue(const PointerInput& input, bool scripted) {
    if (!ValidButton(input.button)) return;
    queue_.push_back({input, scripted});
    if (input.button == 0) {
        queuedPosition_ = input.position;
        if (input.kind == PointerInput::Kind::Press) queuedHeld_ = true;
        if (input.kind == PointerInput::Kind::Release) queuedHeld_ = false;
    }
}

void InputSystem::Apply(const Queued& queued) {
    const PointerInput& in = queued.input;
    position_ = in.position;
    const auto b = static_cast<size_t>(in.button);
    if (in.kind == PointerInput::Kind::Press) {
        held_[b] = true;
        down_[b] = true;
        if (queued.scripted && in.button == 0) scriptTouch_ = true;
    } else if (in.kind == PointerInput::Kind::Release) {
        held_[b] = false;
        up_[b] = true;
        if (queued.scripted && in.button == 0) scriptTouch_ = false;
    }
    if (in.button == 0) frameEvents_.push_back(in);
}

void InputSystem::OnFrameStart() {
    down_.fill(false);
    up_.fill(false);
    frameEvents_.clear();
    std::vector<Queued> pending;
    pending.swap(queue_);
    for (const Queued& q : pending) Apply(q);
}

bool InputSystem::GetButton(int button) const { return ValidButton(button) && held_[static_cast<size_t>(button)]; }
bool InputSystem::GetButtonDown(int button) const {
    return ValidButton(button) && down_[static_cast<size_t>(button)];
}
bool InputSystem::GetButtonUp(int button) const { return ValidButton(button) && up_[static_cast<size_t>(button)]; }

}  // namespace Engine
