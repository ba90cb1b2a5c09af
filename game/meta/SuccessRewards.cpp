/*
 * Drives the rewards shown after a won level: stars, shots, a coin count-up, the multiplier offer
 * and the unlock bar. OnEnable resets the state and starts the count; Update advances it and, once
 * it ends, brings up the offer. OnMultiplyClick asks for a video, and OnMultiplyResult applies the
 * multiplier and starts a second count from the figure on screen. The flags counting_,
 * awaitingVideo_ and multiplied_ keep these steps from overlapping or repeating. ShowBar and
 * OnClaimClick handle the unlock bar separately.
 */
#include "game/meta/SuccessRewards.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/events/Events.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/meta/LevelRewards.h"
#include "game/meta/MetaAnalytics.h"
#include "game/meta/RewardSettings.h"
#include "game/meta/UnlockBar.h"
#include "game/meta/Wardrobe.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"

namespace Vandrel::UI {

using Korvask::Events;

namespace {
constexpr const char* kPlacement = "coins_multiplier";
void SetButtonShown(Korvask::UI::BaseButton* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
}  // namespace

void SuccessRewards::OnEnable() {
    // The canvas wakes every screen once at start-up: only a won level has rewards to show.
    if (!GameManager::IsGameSucceed()) return;
    multiplied_ = false;
    awaitingVideo_ = false;
    const int earned = LevelRewards::LastStars();
    for (size_t i = 0; i < stars.size(); ++i) {
        if (Engine::Image* star = stars[i].Get())
            star->SetSpritePath(static_cast<int>(i) < earned ? starEarnedSprite : starMissedSprite);
    }
    if (Engine::Text* t = shotsText.Get()) {
        const int par = LevelRewards::Par();
        t->SetText(par > 0 ? "SHOTS " + std::to_string(LevelRewards::Shots()) + " / PAR " + std::to_string(par)
                           : "SHOTS " + std::to_string(LevelRewards::Shots()));
    }
    if (Engine::Text* label = multiplyLabel.Get())
        label->SetText("x" + std::to_string(LevelRewards::Settings().coinsMultiplier));
    SetButtonShown(multiplyButton.Get(), false);
    // ShowCount skips a value already shown, so -1 forces "+0" to be written even if the last
    // count shown was 0.
    shown_ = -1;
    ShowCount(0);
    from_ = 0;
    CountTo(CoinsManager::GetCoinsCountOnLevel());
    ShowBar();
}

// Sets only the target; the start is from_, which Update moves up to the old target when a count
// ends.
void SuccessRewards::CountTo(int coins) {
    to_ = coins;
    elapsed_ = 0.0f;
    counting_ = true;
}

void SuccessRewards::ShowCount(int coins) {
    if (coins == shown_) return;
    shown_ = coins;
    if (Engine::Text* t = coinsText.Get()) t->SetText("+" + std::to_string(coins));
}

void SuccessRewards::Update() {
    if (!counting_) return;
    elapsed_ += Engine::Time::unscaledDeltaTime();
    const float time = LevelRewards::Settings().coinsCountUpTime;
    // A time of zero finishes on the first update instead of dividing by zero.
    const float t = time > 0.0f ? std::min(1.0f, elapsed_ / time) : 1.0f;
    // Going from 0 to 50 over 0.8 s, the text reads +25 after 0.4 s. If the level's coins are then
    // tripled, the next count runs from 50 to 150.
    ShowCount(from_ + static_cast<int>(std::lround(static_cast<double>(to_ - from_) * t)));
    if (t < 1.0f) return;
    counting_ = false;
    from_ = to_;
    // No offer when there are no coins to multiply, nor after the second count, when the
    // multiplier has been used.
    if (!multiplied_ && to_ > 0) ShowMultiplyOffer();
}

void SuccessRewards::ShowMultiplyOffer() {
    Korvask::UI::BaseButton* button = multiplyButton.Get();
    if (!button) return;
    SetButtonShown(button, true);
    button->AnimateScaleShow(0.0f, 0.3f);
}

void SuccessRewards::OnMultiplyClick() {
    // Clicks are ignored during a count, while a video is pending and once the multiplier has been
    // applied.
    if (multiplied_ || awaitingVideo_ || counting_) return;
    const int multiplier = LevelRewards::Settings().coinsMultiplier;
    Engine::Ref<SuccessRewards> self(this);
    awaitingVideo_ = MonetizationManagerBrenmoorGames::TryToShowRewarded(
        [self](bool watched) {
            if (SuccessRewards* rewards = self.Get()) rewards->OnMultiplyResult(watched);
        },
        kPlacement);
    // Without a video the button stays up and awaitingVideo_ is false, so another click tries
    // again. The caption keeps "NO VIDEO" until OnEnable next writes the multiplier.
    if (awaitingVideo_) return;
    if (Engine::Text* label = multiplyLabel.Get()) label->SetText("NO VIDEO");
    MetaAnalytics::ReportMultiplier("no_fill", multiplier, CoinsManager::GetCoinsCountOnLevel());
}

void SuccessRewards::OnMultiplyResult(bool watched) {
    awaitingVideo_ = false;
    const int multiplier = LevelRewards::Settings().coinsMultiplier;
    if (!watched) {
        MetaAnalytics::ReportMultiplier("skipped", multiplier, CoinsManager::GetCoinsCountOnLevel());
        return;
    }
    // A reward that arrives once the next level is being built has no level's coins to multiply.
    if (multiplied_ || !GameManager::IsGameSucceed()) {
        MetaAnalytics::ReportMultiplier("expired", multiplier, CoinsManager::GetCoinsCountOnLevel());
        return;
    }
    // Set before the event and the new count, so that neither a second result nor the end of that
    // count can bring the multiplier back.
    multiplied_ = true;
    // The coins are changed by the event's listeners, not here; the report and the count below
    // read the level's coins afterwards and so depend on this order.
    Events::MultiplyCoinsCountOnLevel.Call(multiplier);
    MetaAnalytics::ReportMultiplier("watched", multiplier, CoinsManager::GetCoinsCountOnLevel());
    SetButtonShown(multiplyButton.Get(), false);
    // If the screen is already hidden, the coins are still multiplied but no count is started.
    if (gameObject().activeInHierarchy()) CountTo(CoinsManager::GetCoinsCountOnLevel());
}

void SuccessRewards::ShowBar() {
    const int steps = LevelRewards::Settings().levelsPerUnlock;
    const Look* target = UnlockBar::Target();
    // With 3 levels per unlock, 2 filled gives a fill of 0.667 and "66%", as integer division
    // rounds down. With no target left the bar is drawn full, with no swatch or claim button.
    const int filled = target ? UnlockBar::Filled(steps) : 0;
    if (Engine::Image* fill = barFill.Get()) fill->fillAmount = target ? static_cast<float>(filled) / steps : 1.0f;
    if (Engine::Text* t = barText.Get()) {
        if (!target) t->SetText("EVERY LOOK UNLOCKED");
        else if (filled >= steps) t->SetText("NEW LOOK READY!");
        else t->SetText("NEW LOOK " + std::to_string(filled * 100 / steps) + "%");
    }
    if (Engine::Image* swatch = barSwatch.Get()) {
        swatch->gameObject().SetActive(target != nullptr);
        if (target && !target->colors.empty()) swatch->color = target->colors[0];
    }
    SetButtonShown(claimButton.Get(), target && filled >= steps);
}

void SuccessRewards::OnClaimClick() {
    const Look* look = UnlockBar::Claim(LevelRewards::Settings().levelsPerUnlock);
    if (!look) return;
    // ShowBar moves the swatch and claim button on to the next target. The caption and fill are
    // overwritten after it, so the claimed look's name stays on a full bar until ShowBar runs
    // again.
    ShowBar();
    if (Engine::Text* t = barText.Get()) t->SetText(look->name + " UNLOCKED!");
    if (Engine::Image* fill = barFill.Get()) fill->fillAmount = 1.0f;
}

}  // namespace Vandrel::UI
