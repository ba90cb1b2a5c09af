#pragma once
// Owns the game's advertising: initialises the mediation SDK, shows the banner for the
// whole run, offers an interstitial when the player leaves a won level (at most one per
// cool-down, timed by a tracked sequence on this component) and a rewarded ad for the
// revive, reloads with exponential retry, and reports every step as
// "video_ads_available". One in the main scene, alive for the whole run, published in
// `manager`; the success screen and ReviveManager call its static operations.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/AdInfo.h"
#include "framework/core/Base.h"
#include "framework/events/Subscription.h"
#include "game/services/MonetizationSettings.h"
#include "game/ContextStatic.h"

namespace Engine {
class AdsMediation;
}

namespace Vandrel {

class MonetizationManagerBrenmoorGames : public Korvask::Core::Base {
public:
    /// Tag of the interstitial cool-down sequence.
    static constexpr const char* InterstitialCoolDownID = "cool";
    /// The placement of the revive's rewarded ad in reports.
    static constexpr const char* RevivePlacement = "revive";

    /// The loaded settings asset (set when the manager is created).
    static inline ContextStatic<const MonetizationSettings*> settings{"MonetizationManagerBrenmoorGames.settings"};
    /// The single instance, set when it is created.
    static inline ContextStatic<MonetizationManagerBrenmoorGames*> manager{"MonetizationManagerBrenmoorGames.manager"};
    /// The caller waiting for the current rewarded ad's result, or empty.
    static inline ContextStatic<std::function<void(bool)>> rewardedCallBack{
        "MonetizationManagerBrenmoorGames.rewardedCallBack"};
    /// The placement the rewarded ad shown last was asked for.
    static inline ContextStatic<const char*> rewardedPlacement{"MonetizationManagerBrenmoorGames.rewardedPlacement",
                                                               RevivePlacement};

    /// Consecutive interstitial load failures.
    int interstitialRetryAttempt = 0;
    /// Consecutive rewarded load failures.
    int rewardedRetryAttempt = 0;

    std::string TypeName() const override { return "MonetizationManagerBrenmoorGames"; }

    // Lifecycle
    /// Publishes itself, fetches the settings, starts the SDK and the first cool-down.
    void Awake() override;
    /// Drops its SDK subscriptions and, if published, the statics.
    void OnDestroy() override;

    // Offered to the game
    /// The success screen's next button: shows an interstitial unless cooling down or
    /// none is ready (then silently nothing).
    static void TryToShowInterstitial();
    /// Shows a rewarded ad if one is ready and none is on screen; `callback` hears true
    /// (reward earned) or false (closed first), at most once. Nothing is called or reported
    /// when none is ready or one is still showing (a tap that lands while it closes); then
    /// false is returned. The reports of this ad's show, click, reward and close name
    /// `placement` (a string literal).
    static bool TryToShowRewarded(std::function<void(bool)> callback, const char* placement = RevivePlacement);
    /// Whether the interstitial cool-down runs.
    bool IsInterstitialCooldown();
    /// Restarts the cool-down from now.
    void RunInterstitialCooldown();

    // Internal steps (public for the content registry and the SDK's handlers)
    void InitializeInterstitialAds();
    void InitializeBannerAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void InvokeRewardedCallback(bool result);
    /// Calls the named operation ("LoadInterstitial" or "LoadRewardedAd") after `delay`
    /// seconds of game time; MissingKeyError for another name.
    void Invoke(const std::string& methodName, float delay);

    /// Seconds a load retry waits after the `attempt`-th consecutive failure: 2^min(6, attempt).
    static float RetryDelay(int attempt);
    /// The "connection" value of reports: whether the machine reaches the internet.
    static bool IsConnected();

private:
    // SDK handlers
    void OnSdkInitialized();
    void OnInterstitialLoadedEvent(const Engine::AdInfo& info);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const Engine::AdError& error);
    void InterstitialFailedToDisplayEvent(const Engine::AdError& error, const Engine::AdInfo& info);
    void OnInterstitialDismissedEvent(const Engine::AdInfo& info);
    void OnRewardedAdLoadedEvent(const Engine::AdInfo& info);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const Engine::AdError& error);
    void OnRewardedAdFailedToDisplayEvent(const Engine::AdError& error, const Engine::AdInfo& info);
    void OnRewardedAdDisplayedEvent(const Engine::AdInfo& info);
    void OnRewardedAdClickedEvent(const Engine::AdInfo& info);
    void OnRewardedAdDismissedEvent(const Engine::AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const Engine::AdReward& reward, const Engine::AdInfo& info);

    /// Reports "video_ads_available" with its four parameters in order.
    static void Report(const char* adType, const char* placement, const nlohmann::ordered_json& result);

    Engine::AdsMediation* sdk_ = nullptr;
    /// A rewarded ad is on screen: from the show until it closes or fails to display.
    bool rewardedShowing_ = false;
    /// The SDK notifications this manager hears, until it is destroyed (each
    /// InitializeInterstitialAds or InitializeRewardedAds adds one more set).
    Korvask::Subscriptions sdkSubscriptions_;
};

}  // namespace Vandrel
