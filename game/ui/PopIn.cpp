/*
 * Restarts the pop on each enable, killing earlier sequences first so that a leftover grow cannot
 * compete with the new one.
 */
#include "game/ui/PopIn.h"

#include "game/ui/UiTweens.h"

namespace Vandrel::UI {

void PopIn::OnEnable() {
    KillSequences(false);
    SetScale(0.0f);
    Sequence({Delay(delay), Eased(Scale(1.0f, time), Engine::Ease::OutBack)});
}

}  // namespace Vandrel::UI
