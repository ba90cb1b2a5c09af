#pragma once
// Draws the desktop advertising mediation's test ads over the game: the banner strip
// while a banner is shown, and the full-screen interstitial or rewarded ad while one is
// on screen, with its close button (and, for a rewarded ad, the countdown to the reward).
// The close button closes the ad and a tap on the ad counts as a click. The ad's backdrop
// takes every press, so nothing of the game beneath reacts while an ad is up. It stands
// in for the screen a phone's ad SDK puts over the app: it sits on its own canvas drawn
// above the game's (nothing of the game, floating words included, draws over an ad) and
// it goes on while the ad holds the game paused. Owned by its object under that canvas;
// it stays active and switches its panels on and off.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/Base.h"

namespace Vandrel::UI {

class TestAdOverlay : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "TestAdOverlay"; }

    /// Up while an interstitial shows (layout data).
    Engine::Ref<Engine::GameObject> interstitialPanel;
    /// Up while a rewarded ad shows (layout data).
    Engine::Ref<Engine::GameObject> rewardedPanel;
    /// Up while the game shows a banner (layout data).
    Engine::Ref<Engine::GameObject> bannerPanel;
    /// The rewarded ad's countdown (layout data).
    Engine::Ref<Engine::Text> countdownText;
    /// The interstitial's close button, up once the ad may be closed (layout data).
    Engine::Ref<Engine::GameObject> interstitialClose;
    /// The rewarded ad's close button (layout data).
    Engine::Ref<Engine::GameObject> rewardedClose;
    /// Names the creative on screen, on both panels (layout data).
    Engine::Ref<Engine::Text> interstitialCreative;
    Engine::Ref<Engine::Text> rewardedCreative;

    /// Matches the panels to the ad on screen.
    void Update() override;
    /// The ad's screen goes on while the ad holds the game paused.
    bool RunsWhilePaused() const override { return true; }

    /// The close buttons' click.
    void OnCloseClicked();
    /// A tap on the ad itself.
    void OnAdClicked();

    /// "REWARD IN 3", then "REWARD GRANTED" (whole seconds, rounded up).
    static std::string CountdownText(float secondsToReward, bool granted);

private:
    static void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active);
};

}  // namespace Vandrel::UI
