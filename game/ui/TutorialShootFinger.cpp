/*
 * Resets scale and alpha on each enabling; the fade-in is its own sequence, so the endless press
 * does not repeat it.
 */
#include "game/ui/TutorialShootFinger.h"

#include "game/ui/UiTweens.h"

namespace Vandrel {

void TutorialShootFinger::OnEnable() {
    SetScale(1.0f);
    SetFade(0.0f);
    Sequence({UI::Eased(Scale(0.8f, 0.25f), Engine::Ease::InSine), UI::Eased(Scale(1.0f, 0.25f), Engine::Ease::InSine)})
        ->SetLoops(-1, Engine::LoopType::Restart);
    Sequence({UI::Eased(Fade(1.0f, 0.2f), Engine::Ease::InSine)});
}

}  // namespace Vandrel
