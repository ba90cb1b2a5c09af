/*
 * Loops a two-part alpha fade.
 */
#include "game/ui/TapToStart.h"

#include "game/ui/UiTweens.h"

namespace Vandrel {

void TapToStart::OnEnable() {
    // Without this, enabling again could stack a second endless loop on the first.
    KillSequences(false);
    SetFade(1.0f);
    Sequence({UI::Eased(Fade(dimAlpha, fadeOutSettings.time), fadeOutSettings.ease),
              UI::Eased(Fade(1.0f, fadeInSettings.time), fadeInSettings.ease)})
        ->SetLoops(-1, Engine::LoopType::Restart);
}

}  // namespace Vandrel
