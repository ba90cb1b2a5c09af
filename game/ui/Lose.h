#pragma once
// The failure screen, over the in-game layer while the player waits for the revive
// decision: its panel springs open, the revive and replay buttons grow in (clickable
// 0.9 s after the screen starts showing) and the revive button starts to pulse at 1.1 s.
// Revive offers a rewarded ad; replay rebuilds the level. Shows on PlayerWaitsForRevive,
// hides on PreReset and PreReviveAccepted. Once a revive is granted the revive button
// takes no press until the screen shows again for the next catch: one death, one reward.
// Owned by its object under the scene's canvas.
#include <string>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/ui/BaseText.h"
#include "framework/ui/ButtonColor.h"
#include "framework/ui/CanvasElement.h"

namespace Vandrel::UI {

class Lose : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Lose"; }

    /// The panel that springs open (layout data).
    Engine::Ref<Korvask::Core::Base> loseHolder;
    /// The caption that slides in (layout data).
    Engine::Ref<Korvask::UI::BaseText> loseText;
    /// The revive button (layout data).
    Engine::Ref<Korvask::UI::ButtonColor> reviveButton;
    /// The replay button (layout data).
    Engine::Ref<Korvask::UI::ButtonColor> replayButton;

    /// PlayerWaitsForRevive shows; PreReset and PreReviveAccepted hide.
    void Subscribe() override;
    /// Folds the panel flat and starts both buttons' entrances.
    void OnStartShowing() override;
    /// Springs the panel open, then slides the caption in.
    void OnFinishShowing() override;

    /// The revive button's click: ReviveManager::Revive(), unless this catch's revive was
    /// already granted.
    void OnRevivePressed();
    /// The replay button's click: ResetAvailable, RequestReset.
    void OnReplayPressed();

private:
    void ShowNextButtonWithDelay();
    void ShowReviveButtonWithDelay();
    void ShowSuccessHolder();
    void OnReviveGranted();

    /// PreReviveAccepted came since the screen last started showing.
    bool reviveGranted_ = false;
};

}  // namespace Vandrel::UI
