#pragma once
// The entrance the success and failure screens share: a button that grows in after 0.6 s
// within 0.3 s (clickable from then on) and optionally starts to pulse later, and a panel
// that springs open before its caption slides in from the left.
#include "framework/core/Base.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/BaseText.h"

namespace Vandrel::UI {

/// Grows `button` in; with `pulseAfter` >= 0 its attention pulse starts that many seconds
/// after the call.
void ShowButton(Korvask::UI::BaseButton& button, float pulseAfter);
/// Caption to anchored x -1200; the holder's scale y to 1 in 0.25 s (back-out); then the
/// caption to anchored x 0 in 0.4 s (back-out).
void SpringOpen(Korvask::Core::Base& holder, Korvask::UI::BaseText& caption);

}  // namespace Vandrel::UI
