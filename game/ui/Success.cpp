/*
 * Stages the success screen in two steps: the panel is flattened as showing starts and springs
 * open when showing finishes.
 */
#include "game/ui/Success.h"

#include "framework/events/Events.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"
#include "game/ui/PanelAnimations.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

void Success::Subscribe() {
    Listen(Events::GamePostSucceed, Bind(this, &CanvasElement::Show));
    Listen(Events::PreReset, Bind(this, &CanvasElement::Hide));
}

void Success::OnStartShowing() {
    if (successHolder) successHolder->SetScaleY(0.0f);
    ShowNextButtonWithDelay();
}

void Success::OnFinishShowing() { ShowSuccessHolder(); }

void Success::ShowNextButtonWithDelay() {
    // The 0.9 s count from the start of showing, not from the panel's opening.
    if (nextButton) ShowButton(*nextButton, 0.9f);
}

void Success::ShowSuccessHolder() {
    if (successHolder && successText) SpringOpen(*successHolder, *successText);
}

void Success::OnNextClick() {
    // The interstitial is offered before the events that ask for the next level.
    MonetizationManagerBrenmoorGames::TryToShowInterstitial();
    Events::ResetAvailable.Call();
    Events::RequestReset.Call();
}

}  // namespace Vandrel::UI
