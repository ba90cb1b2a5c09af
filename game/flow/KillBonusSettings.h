#pragma once
// What a kill by a wall or a barrel pays on top of the coins along the track: using the
// level's walls and barrels is worth the trouble. One asset
// (settings/KillBonusSettings.json) loaded at start-up into the settings registry and
// read by KillBonus. Owned by the resource store, read-only at run time.
#include "framework/scriptable/AutoLoadableScriptable.h"

namespace Vandrel {

class KillBonusSettings : public Korvask::Scriptable::AutoLoadableScriptable {
public:
    /// Coins for an enemy killed by a pull toward a wall.
    int wallKillCoins = 3;
    /// Coins for an enemy killed by a barrel.
    int barrelKillCoins = 5;

    /// Registers the asset type with Engine::AssetRegistry.
    static void RegisterContent();
};

}  // namespace Vandrel
