#pragma once
// The register of living enemies per stage (stages numbered from 0 along the track).
// Enemies enter through EnemySpawned and leave through EnemyKilled; when a kill empties
// its stage's list, StageCleared is raised. The register only holds references and never
// calls an enemy. One in the main scene, created before the first level; the lists are
// process-wide (reset between tests by GameContext) and handed out live, not copied.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class Enemy;

class EnemiesManager : public Engine::Component {
public:
    std::string TypeName() const override { return "EnemiesManager"; }

    // Queries
    /// Whether a list exists for this (non-negative) stage.
    static bool HasStage(int stageIndex);
    static int GetStagesCount();
    /// The live list of that stage; OutOfRangeError when HasStage is false.
    static std::vector<Enemy*>& GetEnemiesOnStage(int stageIndex);
    /// The stage whose list holds `enemy`, or -1 when none does (killed, not spawned).
    static int StageOf(const Enemy* enemy);

    // Handlers
    /// PreReset: every stage list is removed.
    void OnPreReset();
    /// EnemySpawned: appends the enemy to its stage's list, creating the lists up to it.
    void OnEnemySpawned(Enemy* enemy, int stageIndex);
    /// EnemyKilled: removes it; an empty list then announces StageCleared.
    void OnEnemyKilled(Enemy* enemy, int stageIndex);

    void Awake() override;

private:
    // A deque keeps references to the lists valid while later stages are added.
    static inline ContextStatic<std::deque<std::vector<Enemy*>>> enemiesLines{"EnemiesManager.enemiesLines"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
