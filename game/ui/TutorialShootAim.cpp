/*
 * Zeroes the alpha on each enabling so the fade-in starts afresh.
 */
#include "game/ui/TutorialShootAim.h"

#include "game/ui/UiTweens.h"

namespace Vandrel {

void TutorialShootAim::OnEnable() {
    SetFade(0.0f);
    Sequence({UI::Eased(Fade(1.0f, 0.2f), Engine::Ease::InSine)});
}

}  // namespace Vandrel
