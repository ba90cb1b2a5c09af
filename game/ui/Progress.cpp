/*
 * Visibility follows four flow events; unlike the in-game layer, this holder hides on Reset rather
 * than on PreReset.
 */
#include "game/ui/Progress.h"

#include "framework/events/Events.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

void Progress::Subscribe() {
    Listen(Events::GameStarted, Bind(this, &CanvasElement::Show));
    Listen(Events::Reset, Bind(this, &CanvasElement::Hide));
    Listen(Events::GameLosed, Bind(this, &CanvasElement::Hide));
    Listen(Events::GameSucceed, Bind(this, &CanvasElement::Hide));
}

}  // namespace Vandrel::UI
