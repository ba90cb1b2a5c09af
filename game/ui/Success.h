#pragma once
// The success screen: its panel springs open, the caption slides in, and the next button
// grows in and starts to pulse once it can be pressed (0.9 s after the screen starts
// showing). Next offers an interstitial and asks for the next level. Shows on
// GamePostSucceed, hides on PreReset. Owned by its object under the scene's canvas.
#include <string>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/ui/BaseText.h"
#include "framework/ui/ButtonColor.h"
#include "framework/ui/CanvasElement.h"

namespace Vandrel::UI {

class Success : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Success"; }

    /// The panel that springs open (layout data).
    Engine::Ref<Korvask::Core::Base> successHolder;
    /// The caption that slides in (layout data).
    Engine::Ref<Korvask::UI::BaseText> successText;
    /// The next-level button (layout data).
    Engine::Ref<Korvask::UI::ButtonColor> nextButton;

    /// GamePostSucceed shows, PreReset hides.
    void Subscribe() override;
    /// Folds the panel flat and starts the next button's entrance.
    void OnStartShowing() override;
    /// Springs the panel open, then slides the caption in.
    void OnFinishShowing() override;

    /// The next button's click: interstitial offer, ResetAvailable, RequestReset.
    void OnNextClick();

private:
    void ShowNextButtonWithDelay();
    void ShowSuccessHolder();
};

}  // namespace Vandrel::UI
