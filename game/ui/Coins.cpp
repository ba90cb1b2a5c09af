/*
 * Keeps the coin counter's text and width current and animates what feeds it. Count changes
 * rewrite the text and pulse the holder, while picked-up coins and kill bonuses send pooled icons
 * or labels from their world position to the counter's coin image. These flights are only visual:
 * the number comes from CoinsManager, and each pooled element goes back when its move finishes.
 */
#include "game/ui/Coins.h"

#include "engine/core/GameObject.h"
#include "engine/core/RandomUntouched.h"
#include "engine/core/Transform.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/ui/CoinImage.h"
#include "framework/utils/Extensions.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Coin.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/KillBonus.h"
#include "game/ui/InfoText.h"
#include "game/ui/UiTweens.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;
using Korvask::Pool::PoolsManager;

void Coins::Subscribe() {
    Listen(Events::Reset, Bind(this, &Coins::OnReset));
    Listen(Events::CoinsCountChanged, Bind(this, &Coins::OnCoinsCountChanged));
    Listen(Events::CoinPickUp, Bind(this, &Coins::OnCoinPickUp));
    Listen(Events::EnemyKilled, Bind(this, &Coins::OnEnemyKilled));
}

void Coins::OnReset() {
    Show();
    // Restores the size in case a pulse left the holder enlarged.
    if (holder) holder->SetScale(1.0f);
    UpdateCoinsText();
}

void Coins::UpdateCoinsText() {
    if (!text) return;
    text->SetText(Extensions::GetAbbreviation(CoinsManager::GetCoinsCount()));
    // Measured after SetText, so the width fits the new number.
    if (holderImage) Extensions::SetSizeDeltaX(*holderImage, text->preferredWidth() + extendSize);
}

void Coins::OnCoinsCountChanged() {
    UpdateCoinsText();
    Animate();
}

void Coins::Animate() {
    // A change during a running pulse is not animated again, so a burst of coins gives one clean
    // 0.25-second pulse.
    if (!holder || holder->IsAnySequenceRunning()) return;
    holder->Sequence({Eased(holder->Scale(1.2f, 0.125f), Engine::Ease::InSine),
                      Eased(holder->Scale(1.0f, 0.125f), Engine::Ease::OutSine)});
}

void Coins::OnCoinPickUp(Coin* coin) {
    if (coin) AnimateCoinPickUp(coin->transform().position());
}

void Coins::AnimateCoinPickUp(const glm::vec3& coinPosition) {
    auto& icon = PoolsManager::RetrieveElement<Korvask::UI::CoinImage>();
    icon.SetParent(&transform());
    icon.SetScale(1.0f);
    icon.SetPosition(GetRectWorldSpacePositionFromWorldSpacePoint(coinPosition));
    // Without a coin image the icon's destination is its own position: it stays in place for 0.4
    // seconds, then returns to the pool.
    const glm::vec3 destination = coinImage ? coinImage->transform().position() : icon.GetPosition();
    Engine::Ref<Korvask::UI::CoinImage> ref(&icon);
    icon.Sequence({Eased(icon.Move(destination, 0.4f), Engine::Ease::OutSine), icon.OnFinish([ref] {
                       if (ref) PoolsManager::ReturnElement(*ref);
                   })});
}

void Coins::OnEnemyKilled(Enemy* enemy, int) {
    const int bonus = KillBonus::CoinsFor(enemy);
    if (bonus <= 0 || !enemy) return;
    const glm::vec3 at = enemy->cameraLookAt ? enemy->cameraLookAt->position() : enemy->transform().position();
    Engine::RandomUntouched untouched;  // the pool picks among its idle texts at random
    auto& label = PoolsManager::RetrieveElement<InfoText>();
    label.SetParent(&transform());
    label.SetPosition(GetRectWorldSpacePositionFromWorldSpacePoint(at));
    label.SetText("+" + std::to_string(bonus));
    // A reused label still has the 0.45 scale its last flight ended with, so scale and fade are
    // reset.
    label.SetScale(0.0f);
    label.SetFade(1.0f);
    // At the enemy, above the word of the kill; then off to the counter, shrinking into it.
    const glm::vec3 destination = coinImage ? coinImage->transform().position() : label.GetPosition();
    Engine::Ref<InfoText> ref(&label);
    // The 0.2-second pop is taken out of the hold, so the flight starts exactly at
    // BonusHoldSeconds, together with the shrink below: a hold of 1 second would be 0.2 plus 0.8.
    label.Sequence({Eased(label.Scale(1.0f, 0.2f), Engine::Ease::OutBack), label.Delay(BonusHoldSeconds - 0.2f),
                    Eased(label.Move(destination, BonusFlightSeconds), Engine::Ease::InSine), label.OnFinish([ref] {
                        if (ref) PoolsManager::ReturnElement(*ref);
                    })});
    // Runs in parallel and does not return the label; the sequence above does that.
    label.Sequence(
        {label.Delay(BonusHoldSeconds), Eased(label.Scale(0.45f, BonusFlightSeconds), Engine::Ease::InSine)});
}

}  // namespace Vandrel::UI
