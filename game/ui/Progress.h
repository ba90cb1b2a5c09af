#pragma once
// The holder of the level progress bar: up from GameStarted until the level is reset,
// won or lost. Owned by its object under the scene's canvas.
#include <string>

#include "framework/ui/CanvasElement.h"

namespace Vandrel::UI {

class Progress : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Progress"; }

    /// GameStarted shows; Reset, GameLosed and GameSucceed hide.
    void Subscribe() override;
};

}  // namespace Vandrel::UI
