#pragma once
// The start screen: the level caption and the pulsing play button. Shows on PreReset (so
// it is up behind the splash when a level has been built) and hides on GameStarted; the
// play button raises PlayButtonPressed. Owned by its object under the scene's canvas.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/CanvasElement.h"

namespace Vandrel::UI {

class Start : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Start"; }

    /// The caption's pattern; {0} is the 1-based level number.
    static constexpr const char* LevelCaption = "LEVEL {0}";

    /// Shows the level caption (layout data).
    Engine::Ref<Engine::Text> levelText;
    /// The play button (layout data).
    Engine::Ref<Korvask::UI::BaseButton> playButton;

    /// PreReset shows, GameStarted hides.
    void Subscribe() override;
    /// Writes the caption for the current level and starts the play button's pulse.
    void OnStartShowing() override;

    /// The play button's click: raises PlayButtonPressed.
    void OnPlayClick();

    /// "LEVEL {0}" with `level` in place of the placeholder.
    static std::string FormatLevel(int level);
};

}  // namespace Vandrel::UI
