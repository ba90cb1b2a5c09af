#pragma once
// The advertising configuration: the three ad unit identifiers, the interstitial
// cool-down, the mediation SDK key and the behaviour of the desktop test-mode mediation.
// One asset (settings/MonetizationSettings.json) loaded at start-up into the settings
// registry and fetched by MonetizationManagerBrenmoorGames when it is created. Owned by
// the resource store, read-only at run time; every field must be present in the file.
#include <string>

#include "framework/scriptable/AutoLoadableScriptable.h"

namespace Vandrel {

class MonetizationSettings : public Korvask::Scriptable::AutoLoadableScriptable {
public:
    /// Interstitial unit.
    std::string interstitialAdUnitId = "YOUR_AD_UNIT_ID";
    /// Banner unit.
    std::string bannerAdUnitId = "YOUR_BANNER_AD_UNIT_ID";
    /// Rewarded unit.
    std::string rewardedAdUnitId = "YOUR_AD_UNIT_ID";
    /// Minimum seconds between two interstitials (and from start to the first).
    float interstitialCoolDownTime = 60.0f;
    /// The mediation SDK key: 86 letters, digits, '-' and '_'. A secret: never log it.
    std::string sdkKey;
    /// Test-mode mediation options ("fill=1,latency=1,..."; see Engine::AdsTestConfig);
    /// the --ads command-line option overrides them key by key.
    std::string testAds;

    /// Registers the asset type with Engine::AssetRegistry.
    static void RegisterContent();
};

}  // namespace Vandrel
