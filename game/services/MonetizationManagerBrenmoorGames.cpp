/*
 * Drives three ad formats through the mediation SDK: once the SDK is up, each is set up, and the
 * two full-screen ones hook their handlers before their first load. From then on a loop runs by
 * events: a failed load schedules a delayed retry, while a closed or undisplayable ad is reloaded
 * at once. The game enters through static calls that go through the published manager and do
 * nothing without one. The rewarded result travels back through one stored callback, which is
 * emptied by whichever event answers first.
 */
#include "game/services/MonetizationManagerBrenmoorGames.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Time.h"
#include "engine/services/AdsMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/Reachability.h"
#include "framework/scriptable/ScriptableManager.h"

namespace Vandrel {

namespace {
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kRewarded = "rewarded";
constexpr const char* kAdOnNext = "ad_on_next";
constexpr const char* kRevive = "revive";
}  // namespace

// Lifecycle ---------------------------------------------------------------------------

void MonetizationManagerBrenmoorGames::Awake() {
    manager = this;
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<MonetizationSettings>();
    sdk_ = &Engine::AdsMediation::Current();
    try {
        // Test options are applied before the SDK starts. A malformed value is rethrown with the
        // settings asset's path, so the error names the file to correct.
        sdk_->SetTestOptions(settings->testAds);
    } catch (const Engine::InvalidArgumentError& e) {
        throw Engine::ContentError(settings->assetPath() + ": testAds: " + e.what());
    }

    // Subscribed before InitializeSdk, so a notification raised during that call is still heard.
    sdkSubscriptions_.Add(sdk_->onSdkInitialized, this, &MonetizationManagerBrenmoorGames::OnSdkInitialized);
    sdk_->SetSdkKey(settings->sdkKey);
    sdk_->InitializeSdk();
    // A manager of a later scene finds the SDK already up: its notification came and went.
    if (sdk_->IsInitialized()) OnSdkInitialized();
    // The wait also runs from creation: with the default of 60 seconds no interstitial is offered
    // in the first minute.
    RunInterstitialCooldown();
}

void MonetizationManagerBrenmoorGames::OnDestroy() {
    sdkSubscriptions_.Clear();
    // Only the published instance clears the statics; if another manager has since published
    // itself, its pointer and waiting callback survive this one's destruction.
    if (manager == this) {
        manager = nullptr;
        rewardedCallBack = nullptr;
    }
}

// Cool-down ---------------------------------------------------------------------------

void MonetizationManagerBrenmoorGames::RunInterstitialCooldown() {
    // The old wait is killed first, so a single sequence carries the tag and the restarted wait
    // counts in full from now.
    KillSequence(InterstitialCoolDownID, false);
    Sequence({Delay(settings->interstitialCoolDownTime)})->SetId(InterstitialCoolDownID);
}

// The cool-down has no flag or timestamp of its own: it lasts exactly as long as the tagged
// sequence exists, so killing this component's sequences would also end it.
bool MonetizationManagerBrenmoorGames::IsInterstitialCooldown() { return ContainsSequence(InterstitialCoolDownID); }

// Reports -----------------------------------------------------------------------------

bool MonetizationManagerBrenmoorGames::IsConnected() { return Engine::Reachability::IsInternetReachable(); }

// `result` is JSON because load reports pass a bool and the show, click and close reports pass a
// string. The ordered object keeps the parameters in the order they are assigned here.
void MonetizationManagerBrenmoorGames::Report(const char* adType, const char* placement,
                                              const nlohmann::ordered_json& result) {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    parameters["ad_type"] = adType;
    parameters["placement"] = placement;
    parameters["result"] = result;
    parameters["connection"] = IsConnected();
    Engine::Analytics::LogEvent("video_ads_available", parameters);
}

// Offered to the game -----------------------------------------------------------------

void MonetizationManagerBrenmoorGames::TryToShowInterstitial() {
    if (!manager || !manager->sdk_) return;
    MonetizationManagerBrenmoorGames& self = *manager.value();
    if (self.IsInterstitialCooldown() || !self.sdk_->IsInterstitialReady(settings->interstitialAdUnitId)) return;
    Report(kInterstitial, kAdOnNext, "start");
    self.sdk_->ShowInterstitial(settings->interstitialAdUnitId);
    // Counted from the show, not from the close, so the time the ad spends on screen is part of
    // the wait.
    self.RunInterstitialCooldown();
}

bool MonetizationManagerBrenmoorGames::TryToShowRewarded(std::function<void(bool)> callback, const char* placement) {
    if (!manager || !manager->sdk_) return false;
    MonetizationManagerBrenmoorGames& self = *manager.value();
    if (self.rewardedShowing_ || !self.sdk_->IsRewardedAdReady(settings->rewardedAdUnitId)) return false;
    // The flag, callback and placement are stored before the show call, because the SDK handlers
    // read them and may run as soon as the ad is requested.
    self.rewardedShowing_ = true;
    rewardedCallBack = std::move(callback);
    rewardedPlacement = placement;
    self.sdk_->ShowRewardedAd(settings->rewardedAdUnitId);
    Report(kRewarded, rewardedPlacement, "start");
    return true;
}

// Delivers at most one result per ad. After a full watch the reward handler passes true and
// empties the slot, so the false sent by the later close finds no callback and is dropped.
void MonetizationManagerBrenmoorGames::InvokeRewardedCallback(bool result) {
    // Cleared before the call: a caller that asks for another ad from inside its handler
    // keeps its new callback.
    std::function<void(bool)> callback = std::move(rewardedCallBack.value());
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    rewardedCallBack = nullptr;
    if (callback) callback(result);
}

// Initialisation ----------------------------------------------------------------------

void MonetizationManagerBrenmoorGames::OnSdkInitialized() {
    InitializeInterstitialAds();
    InitializeBannerAds();
    InitializeRewardedAds();
}

void MonetizationManagerBrenmoorGames::InitializeInterstitialAds() {
    using Self = MonetizationManagerBrenmoorGames;
    auto& c = sdk_->interstitial;
    sdkSubscriptions_.Add(c.onLoaded, this, &Self::OnInterstitialLoadedEvent)
        .Add(c.onLoadFailed, this, &Self::OnInterstitialFailedEvent)
        .Add(c.onDisplayFailed, this, &Self::InterstitialFailedToDisplayEvent)
        .Add(c.onHidden, this, &Self::OnInterstitialDismissedEvent);
    // The first load comes after the subscriptions, so that its outcome reaches the handlers
    // above.
    LoadInterstitial();
}

void MonetizationManagerBrenmoorGames::InitializeBannerAds() {
    const std::string& unit = settings->bannerAdUnitId;
    sdk_->CreateBanner(unit, Engine::BannerPosition::BottomCenter);
    sdk_->SetBannerBackgroundColor(unit, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    sdk_->ShowBanner(unit);
}

void MonetizationManagerBrenmoorGames::InitializeRewardedAds() {
    using Self = MonetizationManagerBrenmoorGames;
    auto& c = sdk_->rewarded;
    sdkSubscriptions_.Add(c.onLoaded, this, &Self::OnRewardedAdLoadedEvent)
        .Add(c.onLoadFailed, this, &Self::OnRewardedAdFailedEvent)
        .Add(c.onDisplayFailed, this, &Self::OnRewardedAdFailedToDisplayEvent)
        .Add(c.onDisplayed, this, &Self::OnRewardedAdDisplayedEvent)
        .Add(c.onClicked, this, &Self::OnRewardedAdClickedEvent)
        .Add(c.onHidden, this, &Self::OnRewardedAdDismissedEvent)
        .Add(c.onReceivedReward, this, &Self::OnRewardedAdReceivedRewardEvent);
    LoadRewardedAd();
}

// Loads and retries -------------------------------------------------------------------

void MonetizationManagerBrenmoorGames::LoadInterstitial() { sdk_->LoadInterstitial(settings->interstitialAdUnitId); }

void MonetizationManagerBrenmoorGames::LoadRewardedAd() { sdk_->LoadRewardedAd(settings->rewardedAdUnitId); }

float MonetizationManagerBrenmoorGames::RetryDelay(int attempt) {
    // Failures 1, 2 and 3 wait 2, 4 and 8 seconds; from the sixth on the cap holds the wait at 64.
    return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

// The name is resolved at once, so an unknown one throws here in the caller and not after the
// delay.
void MonetizationManagerBrenmoorGames::Invoke(const std::string& methodName, float delay) {
    std::function<void()> method;
    if (methodName == "LoadInterstitial")
        method = [this] { LoadInterstitial(); };
    else if (methodName == "LoadRewardedAd")
        method = [this] { LoadRewardedAd(); };
    else
        throw Engine::MissingKeyError("MonetizationManagerBrenmoorGames has no operation '" + methodName +
                                      "' to invoke");

    // Game time from the next frame on; dies with this object, like any delayed routine.
    float waited = 0.0f;
    bool started = false;
    // Runs once per frame while it returns true. The first run only marks the start and adds no
    // time, and `mutable` lets `waited` accumulate between runs.
    StartRoutine([method = std::move(method), delay, waited, started]() mutable {
        if (!started) {
            started = true;
            return true;
        }
        waited += Engine::Time::deltaTime();
        // The small tolerance absorbs float rounding in the summed frame times: 1.99995 already
        // counts as a 2-second delay, instead of costing one more frame.
        if (waited + 1e-4f < delay) return true;
        method();
        return false;
    });
}

// Interstitial handlers ---------------------------------------------------------------

void MonetizationManagerBrenmoorGames::OnInterstitialLoadedEvent(const Engine::AdInfo&) {
    // A success ends the streak, so the next failure starts again from a 2-second wait.
    interstitialRetryAttempt = 0;
    Report(kInterstitial, kAdOnNext, true);
}

void MonetizationManagerBrenmoorGames::OnInterstitialFailedEvent(const std::string&, const Engine::AdError&) {
    // Raised before the delay is computed, so the first failure passes 1 and not 0.
    interstitialRetryAttempt += 1;
    Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
    Report(kInterstitial, kAdOnNext, false);
}

void MonetizationManagerBrenmoorGames::InterstitialFailedToDisplayEvent(const Engine::AdError&, const Engine::AdInfo&) {
    // No back-off here: the load itself had succeeded, so the retry counter is left alone.
    LoadInterstitial();
}

void MonetizationManagerBrenmoorGames::OnInterstitialDismissedEvent(const Engine::AdInfo&) { LoadInterstitial(); }

// Rewarded handlers -------------------------------------------------------------------

void MonetizationManagerBrenmoorGames::OnRewardedAdLoadedEvent(const Engine::AdInfo&) {
    rewardedRetryAttempt = 0;
    // Load reports use the fixed revive placement, since no caller has named one yet; show, click,
    // reward and close reports use the stored one.
    Report(kRewarded, kRevive, true);
}

void MonetizationManagerBrenmoorGames::OnRewardedAdFailedEvent(const std::string&, const Engine::AdError&) {
    rewardedRetryAttempt += 1;
    Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt));
    Report(kRewarded, kRevive, false);
}

void MonetizationManagerBrenmoorGames::OnRewardedAdFailedToDisplayEvent(const Engine::AdError&, const Engine::AdInfo&) {
    // The caller keeps waiting: no result, so the failure screen stays as it is.
    rewardedShowing_ = false;
    LoadRewardedAd();
}

void MonetizationManagerBrenmoorGames::OnRewardedAdDisplayedEvent(const Engine::AdInfo&) {}

void MonetizationManagerBrenmoorGames::OnRewardedAdClickedEvent(const Engine::AdInfo&) {
    Report(kRewarded, rewardedPlacement, "clicked");
}

void MonetizationManagerBrenmoorGames::OnRewardedAdDismissedEvent(const Engine::AdInfo&) {
    // Lowered before the callback runs, otherwise a caller asking for another ad from inside its
    // handler would be refused as still showing.
    rewardedShowing_ = false;
    InvokeRewardedCallback(false);
    LoadRewardedAd();
    Report(kRewarded, rewardedPlacement, "skipped");
}

// Leaves rewardedShowing_ set, because the ad is still on screen until its close event arrives.
void MonetizationManagerBrenmoorGames::OnRewardedAdReceivedRewardEvent(const Engine::AdReward&, const Engine::AdInfo&) {
    InvokeRewardedCallback(true);
    // A watched ad also postpones the next interstitial: with a 60-second cool-down, a reward
    // earned at second 50 moves the earliest one to second 110.
    RunInterstitialCooldown();
    Report(kRewarded, rewardedPlacement, "watched");
}

}  // namespace Vandrel
