/*
 * Runs the revive-or-replay choice: both buttons start their entrances as the screen begins to
 * show, while the panel waits flat until showing has finished. A flag set on acceptance blocks
 * further revive presses until the next show.
 */
#include "game/ui/Lose.h"

#include "framework/events/Events.h"
#include "game/services/ReviveManager.h"
#include "game/ui/PanelAnimations.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

void Lose::Subscribe() {
    Listen(Events::PlayerWaitsForRevive, Bind(this, &CanvasElement::Show));
    Listen(Events::PreReset, Bind(this, &CanvasElement::Hide));
    Listen(Events::PreReviveAccepted, Bind(this, &CanvasElement::Hide));
    // The screen takes a moment to leave, and its button would still take a tap meanwhile.
    Listen(Events::PreReviveAccepted, Bind(this, &Lose::OnReviveGranted));
}

void Lose::OnStartShowing() {
    reviveGranted_ = false;
    // Flat from the start, because the later spring grows scale y to 1 and needs 0 to grow from.
    if (loseHolder) loseHolder->SetScaleY(0.0f);
    ShowNextButtonWithDelay();
    ShowReviveButtonWithDelay();
}

void Lose::OnFinishShowing() { ShowSuccessHolder(); }

void Lose::ShowNextButtonWithDelay() {
    // Below 0 means no pulse, so of the two buttons only revive pulses.
    if (replayButton) ShowButton(*replayButton, -1.0f);
}

void Lose::ShowReviveButtonWithDelay() {
    if (reviveButton) ShowButton(*reviveButton, 1.1f);
}

void Lose::ShowSuccessHolder() {
    if (loseHolder && loseText) SpringOpen(*loseHolder, *loseText);
}

void Lose::OnReviveGranted() { reviveGranted_ = true; }

void Lose::OnRevivePressed() {
    if (!reviveGranted_) ReviveManager::Revive();
}

void Lose::OnReplayPressed() {
    Events::ResetAvailable.Call();
    Events::RequestReset.Call();
}

}  // namespace Vandrel::UI
