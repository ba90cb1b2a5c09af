#include "game/player/Touchpad.h"

#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Events;

void Touchpad::OnPointerDown(const Engine::PointerEventData& /*eventData*/) {
    isPointerDown = true;
    isSlideDown = false;
    currentDelta = glm::vec2(0.0f);
}

void Touchpad::OnDrag(const Engine::PointerEventData& eventData) {
    currentDelta = eventData.delta;
    // Screen y grows upward, so a downward step has a negative y. Each step is judged on
    // its own: a slow drag never becomes a slide, however far it goes.
    if (-eventData.delta.y > slideDownDelta) {
        isSlideDown = true;
        Events::PointerSlideDown.Call();
    }
}

void Touchpad::OnPointerUp(const Engine::PointerEventData& eventData) {
    isPointerDown = false;
    currentDelta = glm::vec2(0.0f);
    if (!isSlideDown) Events::PointerClick.Call(eventData.position);
}

float Touchpad::GetHorizontal() {
    const float result = previousDelta.x == currentDelta.x ? 0.0f : currentDelta.x;
    previousDelta.x = currentDelta.x;
    return result;
}

float Touchpad::GetVertical() {
    const float result = previousDelta.y == currentDelta.y ? 0.0f : currentDelta.y;
    previousDelta.y = currentDelta.y;
    return result;
}

}  // namespace Vandrel
