/*
 * Polls the ad mediation every frame and switches panels to match, keeping no ad state of its own.
 * Clicks go straight back to the mediation, and their effect shows at a later poll.
 */
#include "game/ui/TestAdOverlay.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/services/AdsMediation.h"

namespace Vandrel::UI {

namespace {

// Null without a running runtime; callers treat null as no ad.
Engine::AdsMediation* Mediation() {
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    return Engine::Runtime::Current().TryGetSubsystem<Engine::AdsMediation>();
}

}  // namespace

void TestAdOverlay::SetActive(const Engine::Ref<Engine::GameObject>& go, bool active) {
    // Acts only on a change, so polling doesn't reactivate objects each frame.
    if (go && go->activeSelf() != active) go->SetActive(active);
}

void TestAdOverlay::Update() {
    Engine::AdsMediation* ads = Mediation();
    const auto ad = ads ? ads->CurrentAd() : std::nullopt;
    const bool interstitial = ad && ad->kind == Engine::AdFormat::Interstitial;
    const bool rewarded = ad && ad->kind == Engine::AdFormat::Rewarded;
    SetActive(interstitialPanel, interstitial);
    SetActive(rewardedPanel, rewarded);
    if (ad) {
        SetActive(interstitial ? interstitialClose : rewardedClose, ad->closable);
        if (const auto& creative = interstitial ? interstitialCreative : rewardedCreative)
            creative->SetText(ad->creativeId);
    }
    if (rewarded && countdownText) countdownText->SetText(CountdownText(ad->secondsToReward, ad->rewardGranted));

    SetActive(bannerPanel, ads && ads->AnyBannerVisible());
}

void TestAdOverlay::OnCloseClicked() {
    if (Engine::AdsMediation* ads = Mediation()) ads->Close();
}

void TestAdOverlay::OnAdClicked() {
    if (Engine::AdsMediation* ads = Mediation()) ads->Click();
}

std::string TestAdOverlay::CountdownText(float secondsToReward, bool granted) {
    if (granted) return "REWARD GRANTED";
    // Rounds up after clamping at zero: 2.1 gives 3, -0.5 gives 0. Zero stays up until the grant
    // flag arrives.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, secondsToReward)));
    return "REWARD IN " + std::to_string(seconds);
}

}  // namespace Vandrel::UI
