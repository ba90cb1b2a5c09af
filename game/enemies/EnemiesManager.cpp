/*
 * Keeps one list of enemies per stage, filled and emptied by events. Awake hooks up the handlers:
 * a spawn grows the register and appends, a kill erases and may raise StageCleared, and PreReset
 * drops everything. The lists are static, so the queries need no instance, but spawns raised
 * before Awake are not recorded.
 */
#include "game/enemies/EnemiesManager.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Events;

bool EnemiesManager::HasStage(int stageIndex) {
    return stageIndex >= 0 && static_cast<size_t>(stageIndex) < enemiesLines->size();
}

int EnemiesManager::GetStagesCount() { return static_cast<int>(enemiesLines->size()); }

std::vector<Enemy*>& EnemiesManager::GetEnemiesOnStage(int stageIndex) {
    if (!HasStage(stageIndex)) {
        throw Engine::OutOfRangeError("EnemiesManager: no stage " + std::to_string(stageIndex) + " (there are " +
                                      std::to_string(enemiesLines->size()) + ")");
    }
    return (*enemiesLines)[static_cast<size_t>(stageIndex)];
}

int EnemiesManager::StageOf(const Enemy* enemy) {
    for (size_t stage = 0; stage < enemiesLines->size(); ++stage) {
        const std::vector<Enemy*>& line = (*enemiesLines)[stage];
        if (std::find(line.begin(), line.end(), enemy) != line.end()) return static_cast<int>(stage);
    }
    return -1;
}

// Removes the lists themselves, so references from GetEnemiesOnStage dangle afterwards and
// HasStage is false until the next spawn.
void EnemiesManager::OnPreReset() { enemiesLines->clear(); }

// Stages may arrive in any order: with no lists yet, a spawn at stage 2 creates lists 0, 1 and 2
// and leaves 0 and 1 empty.
void EnemiesManager::OnEnemySpawned(Enemy* enemy, int stageIndex) {
    if (stageIndex < 0) {
        throw Engine::OutOfRangeError("EnemiesManager: enemy spawned at negative stage " + std::to_string(stageIndex));
    }
    while (enemiesLines->size() < static_cast<size_t>(stageIndex) + 1) enemiesLines->emplace_back();
    (*enemiesLines)[static_cast<size_t>(stageIndex)].push_back(enemy);
}

void EnemiesManager::OnEnemyKilled(Enemy* enemy, int stageIndex) {
    std::vector<Enemy*>& line = GetEnemiesOnStage(stageIndex);
    auto it = std::find(line.begin(), line.end(), enemy);
    if (it != line.end()) line.erase(it);
    if (line.empty()) Events::StageCleared.Call(stageIndex);
}

void EnemiesManager::Awake() {
    subscriptions.Add(Events::PreReset, this, &EnemiesManager::OnPreReset);
    subscriptions.Add(Events::EnemySpawned, this, &EnemiesManager::OnEnemySpawned);
    subscriptions.Add(Events::EnemyKilled, this, &EnemiesManager::OnEnemyKilled);
}

}  // namespace Vandrel
