#pragma once
// One spawn point of a level: when the level is built it takes an enemy of its model
// from the pools, stands it at its own pose, gives it a random animator controller and
// announces it for its stage; it wakes the enemy when the player reaches that stage,
// kills it when the player is revived there, and announces its death.
// Owned by its GameObject in a level template; lives as long as the level.
#include <array>
#include <typeindex>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/events/Subscription.h"

namespace Vandrel {

class Enemy;

class EnemySpawner : public Engine::Component {
public:
    /// Which enemy model to spawn; the value indexes enemyTypes. Every model can be
    /// placed, so a level can open with the simple ones and bring in the tough ones later.
    enum class EnemyType : int {
        Enemy1 = 0,
        Enemy2 = 1,
        Enemy3 = 2,
        Enemy4 = 3,
        Enemy5 = 4,
        Enemy6 = 5,
        Enemy7 = 6,
        /// The armoured boss of every fifth level.
        EnemyBoss = 7,
    };

    std::string TypeName() const override { return "EnemySpawner"; }

    // Lifecycle
    void Awake() override;

    /// The enemy models, Enemy1 to Enemy7 and EnemyBoss, in order.
    static const std::array<std::type_index, 8>& enemyTypes();
    /// Whether this spawner stands the boss.
    bool SpawnsBoss() const { return enemyType == EnemyType::EnemyBoss; }

    /// The enemy taken from the pool (stays set after it died, until the level goes).
    Enemy* GetEnemy() const { return enemy.Get(); }

    // Serialised fields
    /// Stage (from 0) at which this enemy fights.
    int stageIndex = 0;
    EnemyType enemyType = EnemyType::Enemy5;

    // Run-time fields
    Engine::Ref<Enemy> enemy;

private:
    void SpawnEnemy();
    void OnPlayerReachedStage(int stage);
    void OnPreReviveAccepted();
    void OnKilled();
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel

template <>
struct Engine::EnumNames<Vandrel::EnemySpawner::EnemyType> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, Vandrel::EnemySpawner::EnemyType>> values{
        {"Enemy1", Vandrel::EnemySpawner::EnemyType::Enemy1},
        {"Enemy2", Vandrel::EnemySpawner::EnemyType::Enemy2},
        {"Enemy3", Vandrel::EnemySpawner::EnemyType::Enemy3},
        {"Enemy4", Vandrel::EnemySpawner::EnemyType::Enemy4},
        {"Enemy5", Vandrel::EnemySpawner::EnemyType::Enemy5},
        {"Enemy6", Vandrel::EnemySpawner::EnemyType::Enemy6},
        {"Enemy7", Vandrel::EnemySpawner::EnemyType::Enemy7},
        {"EnemyBoss", Vandrel::EnemySpawner::EnemyType::EnemyBoss},
    };
};
