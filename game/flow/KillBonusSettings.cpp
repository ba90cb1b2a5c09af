/*
 * Ties the two bonus amounts to the JSON keys under which the asset registry knows them.
 */
#include "game/flow/KillBonusSettings.h"

#include "engine/assets/AssetRegistry.h"

namespace Vandrel {

void KillBonusSettings::RegisterContent() {
    Engine::AssetRegistry::Register<KillBonusSettings>("KillBonusSettings")
        .Field("wallKillCoins", &KillBonusSettings::wallKillCoins)
        .Field("barrelKillCoins", &KillBonusSettings::barrelKillCoins);
}

}  // namespace Vandrel
