/*
 * Gathers pointer happenings in a queue and applies them as one batch at the start of a frame, so
 * the polled buttons and position hold still in between. Device reports are first narrowed to
 * valid mouse buttons and one primary finger, while injected input goes straight to Enqueue. The
 * queued position and held flag run ahead as input arrives; their applied counterparts change only
 * in Apply.
 */
#include "engine/input/InputSystem.h"

namespace Engine {

namespace {

bool ValidButton(int button) { return button >= 0 && button < InputSystem::ButtonCount; }

}  // namespace

void InputSystem::HandleDevice(const DevicePointer& report) {
    PointerInput in;
    in.kind = report.kind;
    in.position = report.pixel;
    if (report.device == DevicePointer::Device::Mouse) {
        // A move keeps button 0 whatever the report says, so it updates the queued position and
        // reaches frameEvents_.
        if (report.kind != PointerInput::Kind::Move) {
            if (!ValidButton(report.button)) return;
            in.button = report.button;
        }
        Enqueue(in);
        return;
    }
    in.touch = true;
    const long long id = report.finger;
    if (report.kind == PointerInput::Kind::Press) {
        fingers_.insert(id);
        if (hasPrimaryFinger_) return;  // only the first finger drives the pointer
        hasPrimaryFinger_ = true;
        primaryFinger_ = id;
    } else if (report.kind == PointerInput::Kind::Move) {
        if (!hasPrimaryFinger_ || id != primaryFinger_) return;
    } else {
        fingers_.erase(id);
        if (!hasPrimaryFinger_ || id != primaryFinger_) return;
        // Fingers still down do not take over the pointer; the next one to be pressed becomes
        // primary.
        hasPrimaryFinger_ = false;
    }
    Enqueue(in);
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
        // down_ is left set, so a press and release applied in the same frame show both flags
        // while held_ ends false.
        up_[b] = true;
        if (queued.scripted && in.button == 0) scriptTouch_ = false;
    }
    if (in.button == 0) frameEvents_.push_back(in);
}

void InputSystem::OnFrameStart() {
    // Down and up last one frame and are cleared before the batch; held_ carries over until a
    // release.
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
