#pragma once
// The daily reward panel: at the first start screen of a run, from level 2 on (a new
// player's first level is the tutorial), when today (Engine::Clock) has a step of the
// daily ladder to offer, it shows the ladder's days with today's lit and a claim button;
// claiming adds the day's coins through CoinsManager and hides the panel. It also hides
// when play starts, so it never covers a level. Owned by its object under the canvas.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/CanvasElement.h"

namespace Vandrel::UI {

class DailyRewardPanel : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.DailyRewardPanel"; }

    // Layout data
    /// One tile per ladder day, day 1 first, and its caption.
    std::vector<Engine::Ref<Engine::Image>> days;
    std::vector<Engine::Ref<Engine::Text>> dayTexts;
    Engine::Ref<Korvask::UI::BaseButton> claimButton;
    /// Tile colours: today's, days already taken on this run of the ladder, days to come.
    glm::vec4 todayColor{1.0f, 0.8f, 0.2f, 1.0f};
    glm::vec4 takenColor{0.5f, 0.5f, 0.55f, 1.0f};
    glm::vec4 laterColor{1.0f, 1.0f, 1.0f, 1.0f};

    /// PreReset offers (first start screen of the run), GameStarted hides.
    void Subscribe() override;
    /// Lays out the ladder with today's step lit.
    void OnStartShowing() override;
    /// Takes today's coins and hides.
    void OnClaimClick();

    /// The step shown as today's (-1 when none).
    int OfferedStep() const { return step_; }

private:
    void OnPreReset();

    int step_ = -1;
    bool offeredThisRun_ = false;
};

}  // namespace Vandrel::UI
