/*
 * Offers the daily ladder once per run and draws it from the persisted claim. The first PreReset
 * decides whether to show the panel, showing it works out the step and colours the tiles, and a
 * click claims and hides it.
 */
#include "game/meta/DailyRewardPanel.h"

#include "engine/platform/Clock.h"
#include "framework/events/Events.h"
#include "game/flow/LevelsManager.h"
#include "game/meta/DailyReward.h"
#include "game/meta/LevelRewards.h"
#include "game/meta/RewardSettings.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

void DailyRewardPanel::Subscribe() {
    Listen(Events::PreReset, Bind(this, &DailyRewardPanel::OnPreReset));
    Listen(Events::GameStarted, Bind(this, &CanvasElement::Hide));
}

void DailyRewardPanel::OnPreReset() {
    if (offeredThisRun_) return;
    // Set before the checks below, so a run whose first reset is at level 1 makes no offer later,
    // even once level 2 is reached.
    offeredThisRun_ = true;
    if (LevelsManager::GetLevel() < 2) return;
    const auto& ladder = LevelRewards::Settings().dailyLadder;
    if (DailyReward::OfferedStep(Engine::Clock::LocalDay(), static_cast<int>(ladder.size())) < 0) return;
    Show();
}

void DailyRewardPanel::OnStartShowing() {
    const auto& ladder = LevelRewards::Settings().dailyLadder;
    step_ = DailyReward::OfferedStep(Engine::Clock::LocalDay(), static_cast<int>(ladder.size()));
    for (size_t i = 0; i < days.size(); ++i) {
        const int day = static_cast<int>(i);
        // With step_ 2, tiles 0 and 1 get takenColor, tile 2 todayColor and the rest laterColor;
        // with step_ -1 every tile gets laterColor.
        if (Engine::Image* tile = days[i].Get())
            tile->color = day == step_ ? todayColor : day < step_ ? takenColor : laterColor;
        if (i < dayTexts.size()) {
            if (Engine::Text* caption = dayTexts[i].Get()) {
                const std::string coins = i < ladder.size() ? std::to_string(ladder[i]) : "";
                caption->SetText("DAY " + std::to_string(day + 1) + "\n" + coins);
            }
        }
    }
    if (Korvask::UI::BaseButton* button = claimButton.Get()) button->AnimateScaleShow(0.3f, 0.3f);
}

void DailyRewardPanel::OnClaimClick() {
    // Claim works out the step again from the stored day, so a second click on the same day adds
    // nothing.
    DailyReward::Claim(Engine::Clock::LocalDay(), LevelRewards::Settings().dailyLadder);
    step_ = -1;
    Hide();
}

}  // namespace Vandrel::UI
