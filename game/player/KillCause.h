#pragma once
// What an enemy's death was owed to, as the player sees it: a plain pull of two plungers,
// a pull toward a wall, a barrel, or the revive (which is not the player's doing). The
// barrel, the magazine and the spawner mark an enemy just before it may die; whoever
// hears EnemyKilled asks Of() in that moment (the words on screen, the bonus coins).
// Marks are kept by enemy and time out, so a mark never outlives its fight.
//
// Class-wide state in the game context (a test starts from none).
#include <vector>

#include "engine/core/Ref.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class Enemy;

enum class KillKind { Pull, Wall, Barrel, Revive };

class KillCause {
public:
    KillCause() = delete;

    /// `enemy`, if it dies within `seconds` from now, dies of `kind`. A later mark of the
    /// same enemy replaces an earlier one.
    static void Mark(const Enemy& enemy, KillKind kind, float seconds);
    /// What `enemy` dies of now: its mark, or a plain pull.
    static KillKind Of(const Enemy* enemy);

private:
    struct Entry {
        Engine::Ref<Enemy> enemy;
        KillKind kind = KillKind::Pull;
        float until = 0.0f;
        friend bool operator==(const Entry& a, const Entry& b) {
            return a.enemy.Get() == b.enemy.Get() && a.kind == b.kind && a.until == b.until;
        }
    };
    static inline ContextStatic<std::vector<Entry>> marks{"KillCause.marks"};
};

}  // namespace Vandrel
