#pragma once
// The root component of a level template: names the track the player rides. A level
// object is built from its template at every reset and owns everything placed in it
// (track, stage triggers, spawners, decoration); it dies with the next reset.
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/TrackSpline.h"

namespace Engine {
class Prefab;
}  // namespace Engine

namespace Vandrel {

class Level : public Engine::Component {
public:
    std::string TypeName() const override { return "Level"; }

    /// The level's track spline; its first trigger group holds the stage triggers.
    Engine::Ref<Engine::TrackSpline> splineComputer;

    /// How many spawners of a kind one level may hold: each wakes a pooled body at start,
    /// and far more than a level plays with only makes the start slow.
    static inline const std::pair<const char*, size_t> kSpawnerLimits[] = {
        {"CoinSpawner", 200}, {"EnemySpawner", 64}};
    /// Enemy spawners one stage may hold: every enemy of the fight costs every frame of it.
    static constexpr size_t kEnemiesPerStage = 16;
    /// Spawners of one kind closer than this wake pooled bodies that overlap.
    static constexpr float kSpawnersApart = 0.5f;

    /// Checks that a level template can be played: at most kSpawnerLimits spawners (and
    /// kEnemiesPerStage a stage, kSpawnersApart between two of a kind), a
    /// Level on its root, a track of some length, and stage triggers that a rider crosses
    /// one after another (strictly increasing percent inside (0, 1), answering forward
    /// crossings). Throws Engine::ContentError "file: /json/pointer: message", in the
    /// words of the content check (LevelContentCheck), which runs this first.
    static void ValidateTemplate(const Engine::Prefab& levelTemplate);
};

}  // namespace Vandrel
