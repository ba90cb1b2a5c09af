/*
 * Simulates an advertising SDK: loads, shows, banners and their notifications run on timers and
 * seeded chance, with no real ads. A load moves a slot from Idle through Loading to Ready, a show
 * uses the slot up and fills current_, and OnUpdate advances every timer. Handlers are not called
 * directly by these operations; notifications are posted to pending_ and delivered at the end of
 * OnUpdate. The SDK must be initialised before loads, shows or banner creation take effect.
 * Scripted outcomes take precedence over the configured chances.
 */
#include "engine/services/AdsMediation.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/Reachability.h"

namespace Engine {

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

namespace {
constexpr std::size_t kKeyLength = 86;
// Frame times summed in floats fall a hair short of round numbers.
constexpr float kTimeSlack = 1e-4f;
constexpr std::size_t kCallLimit = 4096;
}  // namespace

// The command line is kept as well as applied, because SetTestOptions applies it again over later
// options.
AdsMediation::AdsMediation(const std::string& commandLineOptions) : commandLine_(commandLineOptions), random_(1) {
    ApplyConfig(AdsTestConfig::Parse(commandLine_));
}

AdsMediation::~AdsMediation() {
    // Clears the connection override only if this object set it, so one set elsewhere survives.
    if (ownsConnectionOverride_) Reachability::SetOverride(std::nullopt);
}

AdsMediation& AdsMediation::Current() {
    Runtime& runtime = Runtime::Current();
    if (AdsMediation* existing = runtime.TryGetSubsystem<AdsMediation>()) return *existing;
    return runtime.AddSubsystem<AdsMediation>();
}

// Configuration -----------------------------------------------------------------------

void AdsMediation::SetTestOptions(const std::string& options) {
    AdsTestConfig next = AdsTestConfig::Parse(options);
    // Applied after the given options have been parsed, so the command line has the last word.
    next.Apply(commandLine_);
    ApplyConfig(next);
}

void AdsMediation::ApplyConfig(AdsTestConfig next) {
    config_ = next;
    // Reseeding restarts the random sequence, so applying the same seed again repeats the same
    // draws. Loads and an initialisation already under way keep the timers they started with.
    random_.seed(config_.seed);
    if (config_.connection) {
        Reachability::SetOverride(config_.connection);
        ownsConnectionOverride_ = true;
    } else if (ownsConnectionOverride_) {
        Reachability::SetOverride(std::nullopt);
        ownsConnectionOverride_ = false;
    }
    spdlog::debug("Ads test mode: {}", config_.ToString());
}

void AdsMediation::Record(const char* operation, const std::string& adUnitId) const {
    // Drops the oldest entry first, so the log holds at most the latest 4096 calls. Readiness
    // queries are recorded too and push out older entries.
    if (calls_.size() >= kCallLimit) calls_.erase(calls_.begin());
    calls_.push_back(Call{operation, adUnitId, Time::state().time});
}

// SDK ---------------------------------------------------------------------------------

std::string AdsMediation::MaskKey(const std::string& key) {
    if (key.empty()) return "<none>";
    // A key of 20 characters shows its last four; one of 10 shows none, as substr at the very end
    // gives an empty string. The length is reported in both cases.
    const std::size_t shown = key.size() >= 16 ? 4 : 0;
    return std::string("****") + key.substr(key.size() - shown) + " (" + std::to_string(key.size()) + " characters)";
}

bool AdsMediation::IsWellFormedKey(const std::string& key) {
    if (key.size() != kKeyLength) return false;
    // The cast to unsigned char is needed because isalnum has undefined behaviour for negative
    // char values.
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

// Accepts any string; the format is tested only when InitializeSdk is called.
void AdsMediation::SetSdkKey(const std::string& key) {
    sdkKey_ = key;
    Record("SetSdkKey", "");
    spdlog::debug("Ads: SDK key set ({})", MaskKey(key));
}

// Only starts the countdown; OnUpdate finishes it and posts onSdkInitialized. A missing or
// malformed key, or a configuration that never initialises, leaves both flags false, so a later
// call can try again.
void AdsMediation::InitializeSdk() {
    Record("InitializeSdk", "");
    if (initialized_ || initializing_) {
        spdlog::debug("Ads: SDK already initialising");
        return;
    }
    if (sdkKey_.empty()) {
        spdlog::error("Ads: cannot initialise the SDK without an SDK key; running without advertisements");
        return;
    }
    if (!IsWellFormedKey(sdkKey_)) {
        spdlog::error("Ads: SDK key {} is not {} letters, digits, '-' or '_'; running without advertisements",
                      MaskKey(sdkKey_), kKeyLength);
        return;
    }
    if (!config_.initializes) {
        spdlog::info("Ads: test mode set never to initialise the SDK");
        return;
    }
    initializing_ = true;
    initTimer_ = config_.initDelay;
}

// Loads -------------------------------------------------------------------------------

void AdsMediation::LoadInterstitial(const std::string& adUnitId) {
    Record("LoadInterstitial", adUnitId);
    Load(AdFormat::Interstitial, adUnitId);
}

void AdsMediation::LoadRewardedAd(const std::string& adUnitId) {
    Record("LoadRewardedAd", adUnitId);
    Load(AdFormat::Rewarded, adUnitId);
}

void AdsMediation::Load(AdFormat format, const std::string& adUnitId) {
    // Nothing is posted here, so a load that comes too early gets neither onLoaded nor
    // onLoadFailed.
    if (!initialized_) {
        spdlog::warn("Ads: {} load of '{}' before the SDK initialised is ignored", AdFormatName(format), adUnitId);
        return;
    }
    if (adUnitId.empty()) {
        // Posted like other results, so the caller's handler does not run inside its own load
        // call.
        Post([this, format] {
            CallbacksOf(format).onLoadFailed.Call("", AdError{AdError::InvalidAdUnit, "Empty ad unit id"});
        });
        return;
    }
    Slot& slot = slots_[{format, adUnitId}];
    // One ad per format and unit: a repeated load while Loading or Ready neither restarts the
    // timer nor posts a notification.
    if (slot.state != SlotState::Idle) {
        spdlog::debug("Ads: {} '{}' is already {}", AdFormatName(format), adUnitId,
                      slot.state == SlotState::Loading ? "loading" : "loaded");
        return;
    }
    slot.state = SlotState::Loading;
    slot.timer = config_.latency;
    // The counter is shared by both formats, so it orders all loads and makes creative ids
    // distinct. If the third load is a rewarded one, its id is "test-rewarded-3".
    slot.order = ++loadCounter_;
    slot.info = AdInfo{format, adUnitId, "Test Network",
                       "test-" + std::string(AdFormatName(format)) + "-" + std::to_string(loadCounter_)};
}

bool AdsMediation::Chance(float rate) {
    // Rates at or beyond the ends are settled without a draw, so they do not advance the random
    // sequence.
    if (rate >= 1.0f) return true;
    if (rate <= 0.0f) return false;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < rate;
}

// Decides in a fixed order: a scripted no-fill wins, then a waiting outcome forces a fill, then
// the fill rate is drawn. The queue is only looked at here; Show takes the outcome out.
void AdsMediation::CompleteLoad(const SlotKey& key, Slot& slot) {
    ScriptState& script = ScriptOf(key.first);
    bool fills;
    if (script.noFill)
        fills = false;
    else if (!script.queue.empty())
        fills = true;  // a script waits for this ad
    else
        fills = Chance(config_.fillRate);

    if (fills) {
        slot.state = SlotState::Ready;
        spdlog::debug("Ads: {} '{}' loaded", AdFormatName(key.first), key.second);
        // The info is copied because the notification runs later, when the slot may already hold
        // another load.
        Post([this, info = slot.info] { CallbacksOf(info.format).onLoaded.Call(info); });
    } else {
        slot.state = SlotState::Idle;
        spdlog::debug("Ads: {} '{}' got no fill", AdFormatName(key.first), key.second);
        Post([this, key] {
            CallbacksOf(key.first).onLoadFailed.Call(key.second, AdError{AdError::NoFill, "No fill"});
        });
    }
}

bool AdsMediation::IsInterstitialReady(const std::string& adUnitId) const {
    Record("IsInterstitialReady", adUnitId);
    return IsReady(AdFormat::Interstitial, adUnitId);
}

bool AdsMediation::IsRewardedAdReady(const std::string& adUnitId) const {
    Record("IsRewardedAdReady", adUnitId);
    return IsReady(AdFormat::Rewarded, adUnitId);
}

bool AdsMediation::IsReady(AdFormat format, const std::string& adUnitId) const {
    // Uses find, so asking about an unknown unit does not create a slot for it.
    auto it = slots_.find({format, adUnitId});
    return it != slots_.end() && it->second.state == SlotState::Ready;
}

// Shows -------------------------------------------------------------------------------

void AdsMediation::ShowInterstitial(const std::string& adUnitId) {
    Record("ShowInterstitial", adUnitId);
    Show(AdFormat::Interstitial, adUnitId);
}

void AdsMediation::ShowRewardedAd(const std::string& adUnitId) {
    Record("ShowRewardedAd", adUnitId);
    Show(AdFormat::Rewarded, adUnitId);
}

// Refusals are tested in order: SDK not initialised, another ad showing, no ready ad. Each of them
// leaves the slot and the scripted queue untouched, so a queued outcome waits for a show that
// finds a ready ad.
void AdsMediation::Show(AdFormat format, const std::string& adUnitId) {
    auto fail = [this, format, adUnitId](int code, std::string message, AdInfo info) {
        // Failures before an ad was found pass an empty info; handlers still get the format and
        // unit, with an empty creative id.
        if (info.adUnitId.empty()) info = AdInfo{format, adUnitId, "Test Network", ""};
        spdlog::debug("Ads: {} '{}' failed to display: {}", AdFormatName(format), adUnitId, message);
        Post([this, format, error = AdError{code, std::move(message)}, info] {
            CallbacksOf(format).onDisplayFailed.Call(error, info);
        });
    };
    if (!initialized_) return fail(AdError::NotInitialized, "SDK not initialised", {});
    if (current_) return fail(AdError::AlreadyShowing, "Another ad is showing", {});
    auto it = slots_.find({format, adUnitId});
    if (it == slots_.end() || it->second.state != SlotState::Ready) return fail(AdError::NotReady, "Ad not ready", {});

    Slot& slot = it->second;
    slot.state = SlotState::Idle;  // a shown ad is used up, whether it displays or not
    ScriptState& script = ScriptOf(format);
    std::optional<Outcome> outcome;
    if (!script.queue.empty()) {
        outcome = script.queue.front();
        script.queue.pop_front();
    }
    // A scripted outcome decides alone; the failure rate is drawn only without one.
    const bool failsToDisplay = outcome ? *outcome == Outcome::FailDisplay : Chance(config_.displayFailureRate);
    if (failsToDisplay) return fail(AdError::DisplayFailed, "Test display failure", slot.info);

    // Outside headless runs an unscripted show keeps an empty outcome and stays open until Close
    // is called.
    if (!outcome && Application::isHeadless()) {
        // Nobody can press a close button in a headless run.
        if (format == AdFormat::Interstitial)
            outcome = Outcome::Show;
        else
            outcome = config_.headless == AdsTestConfig::HeadlessOutcome::Watch ? Outcome::Watch : Outcome::Skip;
    }
    Showing showing;
    showing.info = slot.info;
    showing.outcome = outcome;
    showing.rewardLeft = config_.rewardTime;
    // Set at once so that a second show is refused, although the ad's clock waits until the posted
    // notification marks it displayed.
    current_ = showing;
    spdlog::debug("Ads: showing {} '{}'", AdFormatName(format), adUnitId);
    Post([this, info = slot.info] {
        // Close may have ended the ad before this runs. The creative id shows whether the same ad
        // is still up; without the test the game could be paused for an ad already gone.
        if (current_ && current_->info.creativeId == info.creativeId) {
            current_->displayed = true;
            HoldGamePaused(true);
        }
        CallbacksOf(info.format).onDisplayed.Call(info);
    });
}

// Returns a copy of the state, so callers cannot change the running ad and must ask again for
// newer values.
std::optional<AdsMediation::AdView> AdsMediation::CurrentAd() const {
    if (!current_) return std::nullopt;
    AdView view;
    view.kind = current_->info.format;
    view.adUnitId = current_->info.adUnitId;
    view.creativeId = current_->info.creativeId;
    view.secondsShown = current_->elapsed;
    view.rewardGranted = current_->rewarded;
    view.secondsToReward =
        view.kind == AdFormat::Rewarded && !current_->rewarded ? std::max(0.0f, current_->rewardLeft) : 0.0f;
    // A rewarded ad can be closed at any time, even before its reward. An interstitial must reach
    // the close delay: with a delay of 5 seconds, 4.99995 elapsed already counts because of the
    // slack.
    view.closable = view.kind == AdFormat::Rewarded || current_->elapsed + kTimeSlack >= config_.closeDelay;
    return view;
}

bool AdsMediation::Close() {
    const auto view = CurrentAd();
    if (!view || !view->closable) return false;
    Finish();
    return true;
}

// Leaves the ad open and unchanged, so each click posts its own notification.
bool AdsMediation::Click() {
    if (!current_) return false;
    Post([this, info = current_->info] { CallbacksOf(info.format).onClicked.Call(info); });
    return true;
}

// Requires a current ad. The info is copied first because reset destroys it. A new show is
// possible from here on, and its pause is posted after this release, so the order of the two stays
// right.
void AdsMediation::Finish() {
    AdInfo info = current_->info;
    current_.reset();
    spdlog::debug("Ads: {} '{}' closed", AdFormatName(info.format), info.adUnitId);
    Post([this, info] {
        // The pause is released before the onHidden handlers run.
        HoldGamePaused(false);
        CallbacksOf(info.format).onHidden.Call(info);
    });
}

void AdsMediation::HoldGamePaused(bool paused) {
    // Does nothing when there is no runtime whose pause could be held.
    if (Runtime::HasCurrent()) Runtime::Current().HoldPause(Runtime::PauseHolder::FullScreenAd, paused);
}

// Banner ------------------------------------------------------------------------------

void AdsMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Record("CreateBanner", adUnitId);
    if (!initialized_) {
        spdlog::warn("Ads: banner '{}' created before the SDK initialised is ignored", adUnitId);
        return;
    }
    // Creating a banner again under the same id only updates its position; its background and
    // visibility stay as they were.
    BannerView& banner = banners_[adUnitId];
    banner.adUnitId = adUnitId;
    banner.position = position;
}

void AdsMediation::SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& colour) {
    Record("SetBannerBackgroundColor", adUnitId);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        spdlog::warn("Ads: no banner '{}' to colour", adUnitId);
        return;
    }
    it->second.background = colour;
}

void AdsMediation::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", adUnitId);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        spdlog::warn("Ads: no banner '{}' to show", adUnitId);
        return;
    }
    it->second.visible = true;
}

void AdsMediation::HideBanner(const std::string& adUnitId) {
    Record("HideBanner", adUnitId);
    auto it = banners_.find(adUnitId);
    // Hiding an unknown banner is silently ignored, whereas showing or colouring one logs a
    // warning.
    if (it != banners_.end()) it->second.visible = false;
}

bool AdsMediation::AnyBannerVisible() const {
    for (const auto& [id, banner] : banners_) {
        if (banner.visible) return true;
    }
    return false;
}

std::vector<AdsMediation::BannerView> AdsMediation::Banners() const {
    std::vector<BannerView> out;
    for (const auto& [id, banner] : banners_) out.push_back(banner);
    return out;
}

// Script control ----------------------------------------------------------------------

void AdsMediation::QueueOutcome(AdFormat format, Outcome outcome) {
    // Open fits both full-screen formats. Beyond that an interstitial takes only Show and a
    // rewarded ad anything but Show, so FailDisplay for an interstitial throws. Banners accept
    // nothing.
    const bool fits = outcome == Outcome::Open                 ? format != AdFormat::Banner
                      : format == AdFormat::Interstitial ? outcome == Outcome::Show
                      : format == AdFormat::Rewarded     ? outcome != Outcome::Show
                                                         : false;
    if (!fits) {
        throw InvalidArgumentError("Advertising outcome does not apply to the " + std::string(AdFormatName(format)) +
                                   " format");
    }
    ScriptState& script = ScriptOf(format);
    // A queued outcome needs an ad to show, so it ends a scripted no-fill.
    script.noFill = false;
    script.queue.push_back(outcome);
}

void AdsMediation::SetNoFill(AdFormat format) {
    if (format == AdFormat::Banner) throw InvalidArgumentError("Banners have no fill to refuse");
    // Loads still in progress are not touched here; they fail when CompleteLoad reads this flag.
    // Queued outcomes are kept and come first if a later QueueOutcome lifts the no-fill.
    ScriptOf(format).noFill = true;
    for (auto& [key, slot] : slots_) {
        if (key.first != format || slot.state != SlotState::Ready) continue;
        slot.state = SlotState::Idle;
        Post([this, slotKey = key] {
            CallbacksOf(slotKey.first).onLoadFailed.Call(slotKey.second,
                                                           AdError{AdError::NoFill, "No fill (ad withdrawn)"});
        });
    }
}

AdsMediation::FormatCallbacks& AdsMediation::CallbacksOf(AdFormat format) {
    // The cast gives both branches one type. Every format except Rewarded falls through to the
    // interstitial callbacks.
    return format == AdFormat::Rewarded ? static_cast<FormatCallbacks&>(rewarded) : interstitial;
}

AdsMediation::ScriptState& AdsMediation::ScriptOf(AdFormat format) {
    // A banner would land on the interstitial script, which is why QueueOutcome and SetNoFill
    // refuse that format beforehand.
    return format == AdFormat::Rewarded ? rewardedScript_ : interstitialScript_;
}

// Frame -------------------------------------------------------------------------------

void AdsMediation::Post(std::function<void()> notification) { pending_.push_back(std::move(notification)); }

void AdsMediation::Deliver() {
    // A nested call returns at once; the outer loop reaches whatever has been added.
    if (delivering_) return;
    delivering_ = true;
    // Handlers may call back in (a hidden ad reloads at once); what they post runs in
    // this same pass, after what was already waiting.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // Moved out before it runs, because a handler that posts can make pending_ reallocate and
        // would destroy the function being executed.
        std::function<void()> notification = std::move(pending_[i]);
        try {
            notification();
        } catch (const std::exception& e) {
            // An exception is logged and the loop goes on, so one failing handler does not hold
            // back later notifications.
            spdlog::error("Exception in an advertising handler: {}", e.what());
        }
    }
    pending_.clear();
    delivering_ = false;
}

void AdsMediation::OnUpdate() {
    // Unscaled time keeps ad timers running while a displayed ad holds the game paused.
    const float dt = Time::unscaledDeltaTime();

    if (initializing_) {
        initTimer_ -= dt;
        if (initTimer_ <= kTimeSlack) {
            initializing_ = false;
            initialized_ = true;
            spdlog::info("Ads: SDK initialised (test mode)");
            Post([this] { onSdkInitialized.Call(); });
        }
    }

    // Finished loads report in the order they were started.
    std::vector<std::pair<std::uint64_t, SlotKey>> due;
    // Due loads are collected first and completed after sorting, since the container's order is by
    // key. If loads 4 and 5 fall due in the same frame, 4 reports first whatever their unit ids.
    for (auto& [key, slot] : slots_) {
        if (slot.state != SlotState::Loading) continue;
        slot.timer -= dt;
        if (slot.timer <= kTimeSlack) due.emplace_back(slot.order, key);
    }
    std::sort(due.begin(), due.end());
    for (const auto& [order, key] : due) CompleteLoad(key, slots_[key]);

    // The displayed flag is set during delivery, so an ad's time starts counting in the update
    // after its show was delivered.
    if (current_ && current_->displayed) {
        Showing& ad = *current_;
        ad.elapsed += dt;
        const bool isRewarded = ad.info.format == AdFormat::Rewarded;
        // Skip closes on the first update after display, before any reward can be counted. An
        // empty outcome compares unequal to Skip and so goes on below.
        if (ad.closeNextUpdate || ad.outcome == Outcome::Skip) {
            Finish();
        } else {
            if (isRewarded && !ad.rewarded) {
                // With 0.02 seconds left and frames of 0.016, the first update leaves 0.004 and
                // the second goes below zero and grants the reward. The rewarded flag keeps it
                // from being granted twice.
                ad.rewardLeft -= dt;
                if (ad.rewardLeft <= kTimeSlack) {
                    ad.rewarded = true;
                    ad.rewardLeft = 0;
                    spdlog::debug("Ads: reward granted for '{}'", ad.info.adUnitId);
                    Post([this, info = ad.info] { rewarded.onReceivedReward.Call(AdReward{}, info); });
                    // Closing waits for the next update, so the reward is delivered one update
                    // before onHidden. Without the Watch outcome the ad stays open until Close.
                    if (ad.outcome == Outcome::Watch) ad.closeNextUpdate = true;
                }
            }
            // Finish destroys the object `ad` refers to, so nothing may use it afterwards. An
            // interstitial with the Open outcome never passes this test and waits for Close.
            if (!isRewarded && ad.outcome == Outcome::Show && ad.elapsed + kTimeSlack >= config_.closeDelay) Finish();
        }
    }

    // Comes last so that everything posted in this update, or since the previous one, reaches the
    // handlers in this frame. A load started by a handler begins its countdown in the next update.
    Deliver();
}

}  // namespace Engine
