/*
 * Turns pointer events into a start and a current position in screen pixels, from which both the
 * polled axes and the two images are worked out. The axes are measured in pixels and the images in
 * the rect's own units, so each has its own limit.
 */
#include "game/player/FollowJoystick.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace Vandrel {

void FollowJoystick::Awake() {
    rectTransform = gameObject().rectTransform();
    if (!rectTransform) throw Engine::TypeError("FollowJoystick on '" + name() + "' needs a UI object (RectTransform)");
}

void FollowJoystick::OnEnable() {
    if (showVisualWhenTouch) ShowImages(false);
}

void FollowJoystick::OnPointerDown(const Engine::PointerEventData& eventData) {
    isPointerDown = true;
    startPositionPixels = currentPositionPixels = eventData.position;
    // The images are placed before they are shown, so they do not appear at the previous touch.
    UpdateImages();
    if (showVisualWhenTouch) ShowImages(true);
}

void FollowJoystick::OnDrag(const Engine::PointerEventData& eventData) {
    currentPositionPixels = eventData.position;
    UpdateImages();
}

void FollowJoystick::OnPointerUp(const Engine::PointerEventData& /*eventData*/) {
    isPointerDown = false;
    // With both positions equal the axes read 0 and the stick goes back onto its base.
    currentPositionPixels = startPositionPixels;
    UpdateImages();
    if (showVisualWhenTouch) ShowImages(false);
}

float FollowJoystick::GetHorizontal() {
    if (maxValueInPixels <= 0.0f) return 0.0f;
    // With a limit of 100 pixels, a drag of 150 to the right gives 1 and one of 50 to the left
    // gives -0.5. Each axis is clamped on its own, so a long diagonal drag can give 1 on both.
    return std::clamp((currentPositionPixels.x - startPositionPixels.x) / maxValueInPixels, -1.0f, 1.0f);
}

float FollowJoystick::GetVertical() {
    if (maxValueInPixels <= 0.0f) return 0.0f;
    return std::clamp((currentPositionPixels.y - startPositionPixels.y) / maxValueInPixels, -1.0f, 1.0f);
}

void FollowJoystick::UpdateImages() {
    glm::vec2 p0{0.0f};
    glm::vec2 p1{0.0f};
    // If either point cannot be converted, both images stay where they were.
    if (!Engine::UILayout::ScreenPointToLocal(*rectTransform, startPositionPixels, p0)) return;
    if (!Engine::UILayout::ScreenPointToLocal(*rectTransform, currentPositionPixels, p1)) return;
    const float distance = glm::length(p1 - p0);
    // A stick on its base has no direction (and must not turn into NaN).
    const glm::vec2 direction = distance > 1e-6f ? (p1 - p0) / distance : glm::vec2(0.0f);
    // With a limit of 50, a distance of 30 gives 0.6 and puts the stick 30 from the base, while a
    // distance of 80 gives 1 and holds it at 50. A limit of 0 keeps the stick on the base.
    const float k = maxValueInRect > 0.0f ? std::min(distance / maxValueInRect, 1.0f) : 0.0f;
    if (Korvask::Core::Base* base = joystickBase.Get()) base->SetAnchoredPosition(p0);
    if (Korvask::Core::Base* stick = joystickStick.Get()) stick->SetAnchoredPosition(p0 + direction * k * maxValueInRect);
}

void FollowJoystick::ShowImages(bool show) {
    for (Korvask::Core::Base* image : {joystickBase.Get(), joystickStick.Get()}) {
        if (!image) continue;
        if (show) {
            image->Activate();
        } else {
            image->Deactivate();
        }
    }
}

}  // namespace Vandrel
