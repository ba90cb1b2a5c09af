/*
 * Tints the target between its creation colour and the pressed one. Both directions share one
 * tagged sequence, so a quick release replaces an unfinished press tint.
 */
#include "framework/ui/ButtonColor.h"

namespace Korvask::UI {

void ButtonColor::Awake() {
    BaseButton::Awake();
    if (target) normalColor = target->color;
}

void ButtonColor::OnEnable() {
    if (target) target->color = normalColor;
}

void ButtonColor::AnimatePress() { TintTo(pressedColor); }

void ButtonColor::AnimateUnpress() { TintTo(normalColor); }

void ButtonColor::TintTo(const glm::vec4& colour) {
    KillSequence(PressSequence, false);
    Sequence({TargetColor(colour, 0.2f)})->SetId(PressSequence);
}

}  // namespace Korvask::UI
