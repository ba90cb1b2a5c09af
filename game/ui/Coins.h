#pragma once
// The coin counter: the abbreviated coin count on a panel that hugs the number and
// pulses when the count changes, a coin icon flown from every picked-up coin to the
// panel, and the "+N" of a kill's bonus coins flown from the enemy to it. Shown on every Reset and never hidden. Owned by its object under the scene's canvas.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Base.h"
#include "framework/ui/CanvasElement.h"

namespace Vandrel {
class Coin;
class Enemy;
}

namespace Vandrel::UI {

class Coins : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Coins"; }

    /// The counter's panel, which pulses on change (layout data).
    Engine::Ref<Korvask::Core::Base> holder;
    /// The coin count (layout data).
    Engine::Ref<Engine::Text> text;
    /// The panel's background, stretched to the text (layout data).
    Engine::Ref<Engine::Image> holderImage;
    /// The icon flying coins head for (layout data).
    Engine::Ref<Engine::Image> coinImage;
    /// Width added to the text's preferred width for the background (layout data).
    float extendSize = 0.0f;

    /// Seconds the bonus "+N" stands over the enemy before it flies to the icon.
    static constexpr float BonusHoldSeconds = 0.45f;
    /// Seconds of its flight.
    static constexpr float BonusFlightSeconds = 0.45f;

    /// Reset, CoinsCountChanged, CoinPickUp, EnemyKilled.
    void Subscribe() override;

    /// Reset: shows, panel at scale 1, current count.
    void OnReset();
    /// The new count, then a pulse.
    void OnCoinsCountChanged();
    /// A coin icon flies from the coin to the panel.
    void OnCoinPickUp(Coin* coin);

    /// A kill that pays bonus coins: "+N" pops at the enemy and flies to the icon.
    void OnEnemyKilled(Enemy* enemy, int stage);

    /// Writes the abbreviated count and fits the background to it.
    void UpdateCoinsText();
    /// One pulse of the panel, unless one is running.
    void Animate();
    /// Flies a pooled coin icon from the canvas position of `coinPosition` to the icon.
    void AnimateCoinPickUp(const glm::vec3& coinPosition);
};

}  // namespace Vandrel::UI
