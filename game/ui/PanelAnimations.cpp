/*
 * Both helpers start animations on the elements they are given and return at once. Later steps
 * hold a Ref and check it, so they do nothing if the element is gone by then.
 */
#include "game/ui/PanelAnimations.h"

#include "engine/core/Ref.h"
#include "game/ui/UiTweens.h"

namespace Vandrel::UI {

void ShowButton(Korvask::UI::BaseButton& button, float pulseAfter) {
    button.AnimateScaleShow(0.6f, 0.3f);
    if (pulseAfter < 0.0f) return;
    Engine::Ref<Korvask::UI::BaseButton> ref(&button);
    // Counted from the call, not from the end of the grow: 1.1 starts the pulse 0.2 s after the
    // button reaches full size at 0.9 s.
    button.Sequence({button.Delay(pulseAfter), button.OnFinish([ref] {
                         if (ref) ref->AnimatePressMe();
                     })});
}

void SpringOpen(Korvask::Core::Base& holder, Korvask::UI::BaseText& caption) {
    caption.SetAnchoredPositionX(-1200.0f);
    Engine::Ref<Korvask::UI::BaseText> text(&caption);
    holder.Sequence({Eased(holder.ScaleY(1.0f, 0.25f), Engine::Ease::OutBack), holder.OnFinish([text] {
                         if (text) text->Sequence({Eased(text->MoveAnchoredX(0.0f, 0.4f), Engine::Ease::OutBack)});
                     })});
}

}  // namespace Vandrel::UI
