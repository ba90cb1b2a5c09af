/*
 * Takes one enemy from the pool of its model on Awake, then passes events between the game and
 * that enemy. Stage and revive events are not limited to this spawner's stage, so the handlers
 * compare stageIndex and skip an enemy that is missing or killed. The enemy's own death signal
 * goes out again as EnemyKilled with the stage added.
 */
#include "game/enemies/EnemySpawner.h"

#include "engine/core/Transform.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/scriptable/ScriptableManager.h"
#include "framework/utils/Extensions.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyModels.h"
#include "game/flow/GameSettings.h"
#include "game/player/KillCause.h"
#include "game/player/Player.h"

namespace Vandrel {

using Korvask::Bind;
using Korvask::Events;

// The order must match EnemyType, whose value is the index: Enemy5 is 4 and picks the fifth entry.
const std::array<std::type_index, 8>& EnemySpawner::enemyTypes() {
    static const std::array<std::type_index, 8> types{
        std::type_index(typeid(Enemy1)), std::type_index(typeid(Enemy2)), std::type_index(typeid(Enemy3)),
        std::type_index(typeid(Enemy4)), std::type_index(typeid(Enemy5)), std::type_index(typeid(Enemy6)),
        std::type_index(typeid(Enemy7)), std::type_index(typeid(EnemyBoss)),
    };
    return types;
}

void EnemySpawner::Awake() {
    subscriptions.Add(Events::PlayerReachedStage, this, &EnemySpawner::OnPlayerReachedStage);
    subscriptions.Add(Events::PreReviveAccepted, this, &EnemySpawner::OnPreReviveAccepted);
    SpawnEnemy();
    // Needs the enemy, so it follows SpawnEnemy; it precedes EnemySpawned so that a kill during
    // that event is still heard.
    subscriptions.Add(enemy->onKilled, this, &EnemySpawner::OnKilled);
    Events::EnemySpawned.Call(enemy.Get(), stageIndex);
}

void EnemySpawner::SpawnEnemy() {
    const int index = static_cast<int>(enemyType);
    const auto& types = enemyTypes();
    // The enum is backed by an int and can hold a value without a name; -1 or 8 throws here
    // instead of reading outside the table.
    if (index < 0 || index >= static_cast<int>(types.size())) {
        throw Engine::OutOfRangeError("EnemySpawner '" + name() + "': enemyType " + std::to_string(index) +
                                      " names no enemy model");
    }
    const glm::vec3 position = transform().position();
    const glm::quat rotation = transform().rotation();
    Korvask::Pool::PoolableElement& element = Korvask::Pool::PoolsManager::RetrieveElement(
        types[static_cast<size_t>(index)], [&](Korvask::Pool::PoolableElement& e) {
            e.transform().SetPositionAndRotation(position, rotation);
        });
    enemy = dynamic_cast<Enemy*>(&element);
    if (!enemy) throw Engine::TypeError("EnemySpawner '" + name() + "': the pooled element is not an Enemy");
    const auto& settings = Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    // With an empty list the enemy keeps the controller it has.
    if (!settings.enemyAnimatorControllers.empty())
        enemy->SetAnimator(Extensions::GetRandomElement(settings.enemyAnimatorControllers));
}

void EnemySpawner::OnPlayerReachedStage(int stage) {
    Enemy* spawned = enemy.Get();
    if (stage == stageIndex && spawned && !spawned->IsKilled()) spawned->OnWalk();
}

void EnemySpawner::OnPreReviveAccepted() {
    Enemy* spawned = enemy.Get();
    Player* player = Player::GetPlayer();
    if (!spawned || !player) return;
    if (stageIndex != player->GetStageIndex() || spawned->IsKilled()) return;
    // The cause is marked before the crash, so it is already set for whatever the crash sets off.
    KillCause::Mark(*spawned, KillKind::Revive, 0.0f);
    spawned->OnCrash();
}

void EnemySpawner::OnKilled() { Events::EnemyKilled.Call(enemy.Get(), stageIndex); }

}  // namespace Vandrel
