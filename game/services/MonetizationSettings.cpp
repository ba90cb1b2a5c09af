/*
 * Binds each JSON key of the advertising asset to the member it fills, under the type name given
 * to the asset registry. The quoted strings are the contract with the settings file: changing one
 * breaks existing assets, while renaming a member does not.
 */
#include "game/services/MonetizationSettings.h"

#include "engine/assets/AssetRegistry.h"

namespace Vandrel {

void MonetizationSettings::RegisterContent() {
    Engine::AssetRegistry::Register<MonetizationSettings>("MonetizationSettings")
        .Field("interstitialAdUnitId", &MonetizationSettings::interstitialAdUnitId)
        .Field("bannerAdUnitId", &MonetizationSettings::bannerAdUnitId)
        .Field("rewardedAdUnitId", &MonetizationSettings::rewardedAdUnitId)
        .Field("interstitialCoolDownTime", &MonetizationSettings::interstitialCoolDownTime)
        .Field("sdkKey", &MonetizationSettings::sdkKey)
        .Field("testAds", &MonetizationSettings::testAds);
}

}  // namespace Vandrel
