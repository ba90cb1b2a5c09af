/*
 * Turns the frame's pointer events into press, drag, release and click calls on UI objects. Each
 * event is routed by kind, the topmost flow being Press, which picks the targets, then Move and
 * Release, which work on those stored targets rather than on whatever lies under the pointer
 * later. Release clears them once its handlers have run.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UISystem.h"

namespace Engine {

void EventSystem::OnFrameStart() {
    InputSystem* input = Runtime::Current().TryGetSubsystem<InputSystem>();
    // Frames without pointer events stop here and cost neither a layout nor a hit test.
    if (!input || input->pointerEvents().empty()) return;
    // The UI system lays out just before this; without one, do it here.
    if (!Runtime::Current().TryGetSubsystem<UISystem>()) UISystem::RefreshLayout(Screen::width(), Screen::height());
    for (const PointerInput& in : input->pointerEvents()) Route(in);
}

void EventSystem::Route(const PointerInput& input) {
    // Only button 0 drives the UI; events of other buttons are dropped.
    if (input.button != 0) return;
    switch (input.kind) {
        case PointerInput::Kind::Press: Press(input.position); break;
        case PointerInput::Kind::Move: Move(input.position); break;
        case PointerInput::Kind::Release: Release(input.position); break;
    }
}

GameObject* EventSystem::HitObject(const glm::vec2& position) const {
    Graphic* hit = UISystem::Raycast(position);
    return hit ? &hit->gameObject() : nullptr;
}

// Snapshots the stored state, so callers must update targets, delta and the dragging flag before
// calling it.
PointerEventData EventSystem::MakeData(const glm::vec2& position) const {
    PointerEventData data;
    data.position = position;
    data.pressPosition = pressPosition_;
    data.delta = delta_;
    data.pointerPressRaycast = pressRaycast_.Get();
    data.pointerPress = pressTarget_.Get();
    data.pointerDrag = dragTarget_.Get();
    data.pointerCurrentRaycast = current_.Get();
    data.dragging = dragging_;
    return data;
}

void EventSystem::Press(const glm::vec2& position) {
    // A second press without a release (a lost event) ends the first one where it was.
    if (pressed_) Release(lastPosition_);
    pressed_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = position;
    delta_ = glm::vec2(0.0f);
    GameObject* hit = HitObject(position);
    current_.Reset(hit);
    pressRaycast_.Reset(hit);
    pressTarget_.Reset(nullptr);
    dragTarget_.Reset(nullptr);
    if (!hit) return;

    GameObject* downTarget = FindHandler<IPointerDownHandler>(hit);
    // An object that handles clicks but not presses still becomes the press target, because
    // Release clicks only the object remembered here.
    GameObject* target = downTarget ? downTarget : FindHandler<IPointerClickHandler>(hit);
    pressTarget_.Reset(target);
    dragTarget_.Reset(FindHandler<IDragHandler>(hit));
    if (downTarget) {
        const PointerEventData data = MakeData(position);
        Deliver<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }
}

void EventSystem::Move(const glm::vec2& position) {
    delta_ = position - lastPosition_;
    lastPosition_ = position;
    // There is no drag threshold: after a press at (100, 100), a move to (101, 100) already starts
    // a drag.
    if (!pressed_ || delta_ == glm::vec2(0.0f)) return;
    current_.Reset(HitObject(position));
    GameObject* target = dragTarget_.Get();
    if (!target) return;
    const bool beginning = !dragging_;
    // Set before the data is made, so the begin handler already sees dragging as true.
    dragging_ = true;
    const PointerEventData data = MakeData(position);
    if (beginning) Deliver<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // The target is fetched again because the begin handler has run in between. The first move
    // thus delivers both a begin and a drag, with the same data.
    Deliver<IDragHandler>(dragTarget_.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(const glm::vec2& position) {
    delta_ = position - lastPosition_;
    lastPosition_ = position;
    if (!pressed_) return;
    pressed_ = false;
    GameObject* hitNow = HitObject(position);
    current_.Reset(hitNow);
    // Made while dragging_ still holds its value, so the up and click handlers can tell that a
    // drag preceded the release.
    const PointerEventData data = MakeData(position);

    GameObject* target = pressTarget_.Get();
    if (target) Deliver<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the click handler found under the release to be the press target itself. A
    // drag does not cancel it: dragging off and back onto the same button still clicks.
    if (target && hitNow && FindHandler<IPointerClickHandler>(hitNow) == target)
        Deliver<IPointerClickHandler>(target, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (dragging_) {
        // The end handler gets a copy with dragging off; its target must still be stored, hence
        // the resets come last.
        PointerEventData end = data;
        end.dragging = false;
        Deliver<IEndDragHandler>(dragTarget_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(end); });
    }
    dragging_ = false;
    pressRaycast_.Reset(nullptr);
    pressTarget_.Reset(nullptr);
    dragTarget_.Reset(nullptr);
}

}  // namespace Engine
