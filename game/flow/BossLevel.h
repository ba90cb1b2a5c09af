#pragma once
// Every fifth level is a boss level: one of its stages (the last, as the levels are made)
// is fought against the armoured boss, EnemyBoss, which the level's template places like
// any other enemy. The rule lives in the content (the content check holds the templates
// to it over a whole cycle of level numbers); this names the levels it covers and finds
// the boss's stage in a level object. Owns nothing.
namespace Engine {
class GameObject;
}

namespace Vandrel {

class BossLevel {
public:
    BossLevel() = delete;

    /// A boss level comes every this many levels.
    static constexpr int Every = 5;

    /// Whether the 1-based `level` is a boss level.
    static bool IsBossLevel(int level) { return level > 0 && level % Every == 0; }
    /// The stage whose spawner stands the boss in `level` (a built level or a template's
    /// prototype); -1 without one.
    static int BossStageOf(const Engine::GameObject& level);
    /// The boss stage of the level in the scene; -1 without a boss or a level.
    static int BossStage();
};

}  // namespace Vandrel
