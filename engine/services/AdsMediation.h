#pragma once
// The advertising mediation of desktop and headless runs: a test-mode SDK with the
// operations and notifications a phone SDK offers. An SDK key and initialisation after a
// short delay; interstitial, banner and rewarded formats; loads that fill or fail after a
// latency by a fill rate; readiness; shows that display (or fail to) a full-screen test
// ad, which the player clicks and closes through Close() and Click() (the UI draws
// CurrentAd()). Every notification is delivered on the main thread from OnUpdate, never
// from inside the call that caused it. Timers run on the frames' unscaled time.
//
// A full-screen ad covers a paused game, as a phone's SDK pauses the app under its ad:
// the Runtime is held paused (ApplicationPaused) from the moment the ad displays until
// it closes (ApplicationResumed, just before the hidden notification). What the game does
// in its handlers meanwhile (a reward's revive) waits for the close to play out.
//
// Behaviour comes from AdsTestConfig: the settings asset's options (SetTestOptions)
// under the command line's (--ads, given to the constructor), which win key by key.
// Scripts decide outcomes with QueueOutcome / SetNoFill (see AdsScriptCommands.h).
//
// A Subsystem owned by the Runtime; game code reaches it through Current().
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Signal.h"
#include "engine/core/Subsystem.h"
#include "engine/services/AdInfo.h"
#include "engine/services/AdsTestConfig.h"

namespace Engine {

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

class AdsMediation : public Subsystem {
public:
    /// The handlers of one notification, run in subscription order; held through their
    /// connections.
    template <class... Args>
    struct Callbacks : Signal<Args...> {
        Callbacks() : Signal<Args...>(SignalOrder::OldestFirst) {}
    };
    /// Notifications of one full-screen format.
    struct FormatCallbacks {
        Callbacks<AdInfo> onLoaded;
        /// Ad unit id and why.
        Callbacks<std::string, AdError> onLoadFailed;
        Callbacks<AdError, AdInfo> onDisplayFailed;
        Callbacks<AdInfo> onDisplayed;
        Callbacks<AdInfo> onClicked;
        /// The ad closed (whatever happened while it showed).
        Callbacks<AdInfo> onHidden;
    };
    struct RewardedCallbacks : FormatCallbacks {
        /// The rewarded ad played to its reward.
        Callbacks<AdReward, AdInfo> onReceivedReward;
    };

    /// What scripts decide for the next shown ad of a format.
    enum class Outcome {
        Watch,        ///< rewarded: played to the reward, then closed
        Skip,         ///< rewarded: closed right after it displayed, before the reward
        FailDisplay,  ///< rewarded: the show fails to display
        Show,         ///< interstitial: displayed, closed as soon as it can be
        Open,         ///< either: displayed (a rewarded ad to its reward) and left open until Close()
    };

    /// The full-screen ad on screen, as the UI draws it.
    struct AdView {
        AdFormat kind = AdFormat::Interstitial;
        std::string adUnitId;
        std::string creativeId;
        /// Seconds since it displayed.
        float secondsShown = 0;
        /// Rewarded: seconds left until the reward (0 once granted).
        float secondsToReward = 0;
        bool rewardGranted = false;
        /// Whether Close() would close it now (a rewarded ad always can: closing before
        /// the reward forfeits it).
        bool closable = false;
    };

    /// A banner the game created.
    struct BannerView {
        std::string adUnitId;
        BannerPosition position = BannerPosition::BottomCenter;
        glm::vec4 background{0, 0, 0, 0};
        bool visible = false;
    };

    /// One operation the game called, for tests and the log.
    struct Call {
        std::string operation;  ///< "LoadInterstitial", "ShowRewardedAd", ...
        std::string adUnitId;
        double time = 0;  ///< Time::time() when called
    };

    /// `commandLineOptions` is the --ads text; InvalidArgumentError when it is malformed.
    explicit AdsMediation(const std::string& commandLineOptions = "");
    ~AdsMediation() override;
    static constexpr FramePhase kPhase = FramePhase::Services;
    /// The ad plays on while it holds the game paused.
    bool RunsWhilePaused() const override { return true; }

    /// The mediation of the current Runtime, added with default options when missing.
    static AdsMediation& Current();

    // Configuration
    /// The settings asset's test options, under the command line's; InvalidArgumentError
    /// when malformed (the config in force stays).
    void SetTestOptions(const std::string& options);
    const AdsTestConfig& config() const { return config_; }

    // SDK
    Callbacks<> onSdkInitialized;
    FormatCallbacks interstitial;
    RewardedCallbacks rewarded;

    /// The key is kept, never logged or shown (see MaskKey).
    void SetSdkKey(const std::string& key);
    /// Starts initialisation: onSdkInitialized follows after the init delay, once. A
    /// missing or malformed key (86 letters, digits, '-' or '_') is logged and the SDK
    /// then never initialises.
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }

    // Interstitial
    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const;
    void ShowInterstitial(const std::string& adUnitId);

    // Rewarded
    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId);

    // Banner
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& colour);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    /// Every banner created, by unit id order.
    std::vector<BannerView> Banners() const;
    /// Whether any banner is showing (asked every frame by an overlay; copies nothing).
    bool AnyBannerVisible() const;

    // The ad on screen
    std::optional<AdView> CurrentAd() const;
    /// The player's close button: true when the ad closed (onHidden follows).
    bool Close();
    /// The player tapped the ad: true when one was showing (onClicked follows).
    bool Click();

    // Script control
    /// Decides the next shown ad of `format` (queued in order); also makes that format's
    /// loads fill until the queue is used up. InvalidArgumentError for an outcome the
    /// format has not (Show is for interstitials, the others for rewarded ads).
    void QueueOutcome(AdFormat format, Outcome outcome);
    /// From now on loads of `format` fail with no fill, until QueueOutcome for it; an ad of
    /// that format already loaded is withdrawn and reported as a failed load.
    void SetNoFill(AdFormat format);

    /// Operations called so far, oldest first.
    const std::vector<Call>& Calls() const { return calls_; }

    /// A form of a secret safe for logs: its length and last four characters.
    static std::string MaskKey(const std::string& key);
    /// 86 letters, digits, '-' or '_'.
    static bool IsWellFormedKey(const std::string& key);

    void OnUpdate() override;

private:
    enum class SlotState { Idle, Loading, Ready };
    struct Slot {
        SlotState state = SlotState::Idle;
        float timer = 0;
        std::uint64_t order = 0;
        AdInfo info;
    };
    struct Showing {
        AdInfo info;
        std::optional<Outcome> outcome;
        bool displayed = false;
        float elapsed = 0;
        float rewardLeft = 0;
        bool rewarded = false;
        bool closeNextUpdate = false;
    };
    struct ScriptState {
        std::deque<Outcome> queue;
        bool noFill = false;
    };
    using SlotKey = std::pair<AdFormat, std::string>;

    void ApplyConfig(AdsTestConfig next);
    void Record(const char* operation, const std::string& adUnitId) const;
    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    void CompleteLoad(const SlotKey& key, Slot& slot);
    void Finish();
    /// Holds or releases the game's pause for the full-screen ad.
    static void HoldGamePaused(bool paused);
    FormatCallbacks& CallbacksOf(AdFormat format);
    ScriptState& ScriptOf(AdFormat format);
    bool Chance(float rate);
    void Post(std::function<void()> notification);
    void Deliver();

    std::string commandLine_;
    AdsTestConfig config_;
    bool ownsConnectionOverride_ = false;
    std::mt19937 random_;

    std::string sdkKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    float initTimer_ = 0;

    std::map<SlotKey, Slot> slots_;
    std::uint64_t loadCounter_ = 0;
    std::map<std::string, BannerView> banners_;
    std::optional<Showing> current_;
    ScriptState interstitialScript_;
    ScriptState rewardedScript_;

    std::vector<std::function<void()>> pending_;
    bool delivering_ = false;
    mutable std::vector<Call> calls_;
};

}  // namespace Engine
