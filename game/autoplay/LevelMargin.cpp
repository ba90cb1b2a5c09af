/*
 * Works out how long each stage leaves a player who stands still at its stop. Each trigger of the
 * track's first group is one stage, numbered by its index. The living enemies of that stage are
 * taken as going straight to the stop at the current speed, and the soonest arrival is the margin.
 * Tightest then reduces the list to one number for the report.
 */
#include "game/autoplay/LevelMargin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/LevelLoop.h"

namespace Vandrel {

std::vector<StageMargin> LevelMargin::Measure() {
    std::vector<StageMargin> out;
    const Level* level = GenerationManager::GetLevel();
    const Engine::TrackSpline* track = level ? level->splineComputer.Get() : nullptr;
    if (!track || track->triggerGroups.empty()) return out;
    const auto& s = Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    const auto& triggers = track->triggerGroups[0].triggers;
    for (size_t i = 0; i < triggers.size(); ++i) {
        StageMargin m;
        m.stage = static_cast<int>(i);
        m.seconds = std::numeric_limits<float>::infinity();
        const glm::vec3 stop = track->Evaluate(triggers[i].percent);
        if (EnemiesManager::HasStage(m.stage)) {
            for (const Enemy* e : EnemiesManager::GetEnemiesOnStage(m.stage)) {
                if (!e || e->IsKilled()) continue;
                ++m.enemies;
                // The enemy closes in on the ground plane; the kill test is in space.
                const glm::vec3 d = e->transform().position() - stop;
                const float flat = std::hypot(d.x, d.z);
                // Kill distance 5 and height difference 3 leave 25 - 9 = 16, so the enemy kills
                // from 4 away on the ground. Starting 10 away at speed 2, it needs (10 - 4) / 2 =
                // 3 s. One already in range gives 0.
                const float reachAt = s.playerKillDistance * s.playerKillDistance - d.y * d.y;
                const float speed = s.enemyTwoLegsSpeed * LevelLoop::SpeedFactor();
                if (reachAt < 0.0f || speed <= 0.0f) continue;  // never reaches
                m.seconds = std::min(m.seconds, std::max(0.0f, flat - std::sqrt(reachAt)) / speed);
            }
        }
        out.push_back(m);
    }
    return out;
}

float LevelMargin::Tightest(const std::vector<StageMargin>& stages) {
    float least = std::numeric_limits<float>::infinity();
    for (const StageMargin& m : stages) {
        if (m.enemies > 0) least = std::min(least, m.seconds);
    }
    // An empty list gives 0, and so does one where no enemy can reach its stop.
    return std::isinf(least) ? 0.0f : least;
}

}  // namespace Vandrel
