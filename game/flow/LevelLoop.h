#pragma once
// Applies the later loops' difficulty to a level just built: from the second pass over the
// templates on, enemies walk faster by the level's factor and each stage gets more enemies,
// each added one standing behind an enemy of the template (further from the player, on its
// line, so it walks the path the template keeps clear). The first loop is left exactly as
// authored. The factor in force is process-wide (reset between tests by GameContext).
#include "game/ContextStatic.h"

namespace Engine {
class GameObject;
}

namespace Vandrel {

class LevelLoopSettings;

class LevelLoop {
public:
    LevelLoop() = delete;

    /// 1 for levels 1..templates, 2 for the next pass, ...
    static int Loop(int level, int templates);
    /// The walking-speed factor of `level` (1 in the first loop).
    static float SpeedFactorOf(int level, int templates, const LevelLoopSettings& settings);
    /// How many enemies a stage of `count` gets in a later loop: `count` times the factor,
    /// rounded, but not above the most per stage (and never fewer than authored).
    static int EnemiesInLaterLoop(int count, const LevelLoopSettings& settings);

    /// The factor enemies walk by now (set by Apply).
    static float SpeedFactor() { return speedFactor; }
    /// Sets the factor of `level` and, in a later loop, adds the enemies of every stage of
    /// the level object `spawned` (fresh from its template). Without a settings asset the
    /// level stays as authored.
    static void Apply(int level, int templates, Engine::GameObject& spawned);

private:
    static inline ContextStatic<float> speedFactor{"LevelLoop.speedFactor", 1.0f};
};

}  // namespace Vandrel
