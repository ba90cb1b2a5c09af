#pragma once
// Pays the bonus coins of a kill by a wall or a barrel (the amounts are in
// KillBonusSettings) through CoinsManager, in the moment EnemyKilled is raised. The coin
// counter asks CoinsFor() in the same moment to show the "+N" flying to it. One in the
// main scene, alive for the whole run.
#include <string>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"

namespace Vandrel {

class Enemy;

class KillBonus : public Engine::Component {
public:
    std::string TypeName() const override { return "KillBonus"; }

    /// The coins `enemy`'s death pays now (0 for a plain pull or the revive's kills).
    static int CoinsFor(const Enemy* enemy);

    /// EnemyKilled: pays CoinsFor(enemy).
    void OnEnemyKilled(Enemy* enemy, int stage);

    void Awake() override;

private:
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
