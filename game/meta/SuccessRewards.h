#pragma once
// The rewards block of the success screen. When the screen comes up after a win it shows
// the level's stars (earned ones gold), counts the level's coins up from 0, then offers
// the multiplier: a watched rewarded video raises MultiplyCoinsCountOnLevel, and the count
// climbs to what CoinsManager then holds for the level; a video closed early or none to
// show leaves the plain count (the offer stays for another try). Below, the unlock bar
// toward the next free look, with a claim button once it is full. The next button is the
// screen's own and never waits for any of this. Owned by its object inside the success
// screen; active only while that screen is.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Base.h"
#include "framework/ui/BaseButton.h"

namespace Vandrel::UI {

class SuccessRewards : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "UI.SuccessRewards"; }

    // Layout data
    /// The level's coins, "+N".
    Engine::Ref<Engine::Text> coinsText;
    /// Shots against the level's par, "SHOTS 6 / PAR 8".
    Engine::Ref<Engine::Text> shotsText;
    /// The three stars, left to right.
    std::vector<Engine::Ref<Engine::Image>> stars;
    /// Sprites of an earned and a missed star.
    std::string starEarnedSprite = "ui/sprites/Star.png";
    std::string starMissedSprite = "ui/sprites/StarGrey.png";
    /// The multiplier offer and its caption ("x3", "NO VIDEO").
    Engine::Ref<Korvask::UI::BaseButton> multiplyButton;
    Engine::Ref<Engine::Text> multiplyLabel;
    /// The unlock bar: its fill, caption, the target look's colour and the claim button.
    Engine::Ref<Engine::Image> barFill;
    Engine::Ref<Engine::Text> barText;
    Engine::Ref<Engine::Image> barSwatch;
    Engine::Ref<Korvask::UI::BaseButton> claimButton;

    // Lifecycle
    /// The screen came up: after a win, stars, bar and the count from 0.
    void OnEnable() override;
    /// The count-up, by unscaled time.
    void Update() override;

    // Click handlers
    /// Offers the rewarded video for the multiplier.
    void OnMultiplyClick();
    /// Takes the look of a full unlock bar.
    void OnClaimClick();

    /// The count shown now.
    int ShownCoins() const { return shown_; }

private:
    void CountTo(int coins);
    void ShowCount(int coins);
    void ShowMultiplyOffer();
    void OnMultiplyResult(bool watched);
    void ShowBar();

    int shown_ = 0;
    int from_ = 0;
    int to_ = 0;
    float elapsed_ = 0.0f;
    bool counting_ = false;
    bool multiplied_ = false;
    bool awaitingVideo_ = false;
};

}  // namespace Vandrel::UI
