#pragma once
// How much time each stage of the level in the scene leaves a player who does nothing:
// from the stop at the stage's trigger to the moment its nearest enemy, walking straight
// at the player on two legs, comes within the kill distance. Computed from where the
// spawners stood the enemies, the track and the tuning record, so it can be read as soon
// as a level is built, before anyone plays it. The autoplay bot reports it per level.
#include <vector>

namespace Vandrel {

struct StageMargin {
    int stage = 0;
    int enemies = 0;
    /// Seconds from the stop until the nearest enemy would reach the player.
    float seconds = 0.0f;
};

class LevelMargin {
public:
    /// One entry per stage of the current level (empty before the first level is built).
    /// Call it while the enemies still stand where they were spawned.
    static std::vector<StageMargin> Measure();
    /// The least of the stages' margins; 0 when there are none.
    static float Tightest(const std::vector<StageMargin>& stages);
};

}  // namespace Vandrel
