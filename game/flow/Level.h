#pragma once
// The root component of a level template: names the track the player rides. A level
// object is built from its template at every reset and owns everything placed in it
// (track, stage triggers, spawners, decoration); it dies with the next reset.
#include <cstddef>
#include <string>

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

    /// How many of a kind one level may hold, by the component that makes an object one:
    /// every spawner wakes a pooled body at start, and far more of anything than a level
    /// plays with only makes the start slow and every frame dear.
    struct Limit {
        const char* type;   ///< component type
        const char* what;   ///< what the message calls them
        size_t mostPerLevel;
    };
    static inline const Limit kLimits[] = {{"CoinSpawner", "CoinSpawners", 200},
                                           {"EnemySpawner", "EnemySpawners", 64},
                                           {"WallPlungerInteractable", "walls (objects with a WallPlungerInteractable)", 64},
                                           {"Rigidbody", "bodies (objects with a Rigidbody, barrels among them)", 64}};
    /// Enemy spawners one stage may hold: every enemy of the fight costs every frame of it.
    static constexpr size_t kEnemiesPerStage = 16;
    /// Moving bodies one stage's fight may hold: its enemies, and the placed bodies whose
    /// nearest enemy spawner is one of that stage's.
    static constexpr size_t kBodiesPerStage = 24;
    /// Spawners of one kind, or placed bodies, closer than this overlap when they wake.
    static constexpr float kLeastApart = 0.5f;

    /// Checks that a level template can be played: at most kLimits of each kind (and
    /// kEnemiesPerStage enemies and kBodiesPerStage bodies a stage, kLeastApart between
    /// two spawners of a kind or two bodies), a Level on its root, a track of some length,
    /// and stage triggers that a rider crosses one after another (strictly increasing
    /// percent inside (0, 1), answering forward crossings). Throws Engine::ContentError
    /// "file: /json/pointer: message", in the words of the content check
    /// (LevelContentCheck), which runs this first.
    static void ValidateTemplate(const Engine::Prefab& levelTemplate);
};

}  // namespace Vandrel
