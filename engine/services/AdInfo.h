#pragma once
// What the advertising mediation reports with its notifications: the ad (format, unit,
// creative), load and display errors, and the reward. Plain values, copied into handlers.
#include <string>
#include <string_view>

namespace Engine {

enum class AdFormat { Interstitial, Banner, Rewarded };

/// "interstitial", "banner" or "rewarded".
std::string_view AdFormatName(AdFormat format);

/// One loaded advertisement.
struct AdInfo {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::string networkName = "Test Network";
    /// Distinct per load ("test-interstitial-3").
    std::string creativeId;
};

/// Why a load or a show failed.
struct AdError {
    enum Code : int {
        NoFill = 204,
        NotInitialized = -1,
        InvalidAdUnit = -5,
        DisplayFailed = -23,
        NotReady = -24,
        AlreadyShowing = -25,
    };
    int code = 0;
    std::string message;
};

/// What a rewarded ad grants; the game only cares that it was granted.
struct AdReward {
    std::string label = "revive";
    int amount = 1;
};

}  // namespace Engine
