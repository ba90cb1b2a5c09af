/*
 * Looks up the cause recorded for an enemy's death, turns it into a coin amount from the settings
 * and credits that amount when EnemyKilled is raised.
 */
#include "game/flow/KillBonus.h"

#include "framework/events/Events.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/KillBonusSettings.h"
#include "game/player/KillCause.h"

namespace Vandrel {

int KillBonus::CoinsFor(const Enemy* enemy) {
    const auto& settings = Korvask::Scriptable::ScriptableManager::GetScriptableObject<KillBonusSettings>();
    switch (KillCause::Of(enemy)) {
        case KillKind::Wall:
            return settings.wallKillCoins;
        case KillKind::Barrel:
            return settings.barrelKillCoins;
        case KillKind::Pull:
        case KillKind::Revive:
            return 0;
    }
    // A cause outside the four kinds above pays nothing.
    return 0;
}

void KillBonus::OnEnemyKilled(Enemy* enemy, int) {
    // Coins are added only for an amount above zero, so a bonus set to 0 in the asset leaves
    // CoinsManager uncalled.
    if (const int coins = CoinsFor(enemy); coins > 0) CoinsManager::IncreaseCoins(coins);
}

void KillBonus::Awake() {
    // Asked once now, so missing content fails at start-up rather than at the first kill.
    CoinsFor(nullptr);
    subscriptions.Add(Korvask::Events::EnemyKilled, this, &KillBonus::OnEnemyKilled);
}

}  // namespace Vandrel
