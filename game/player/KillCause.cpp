/*
 * Keeps timed marks in one shared list that Mark prunes and extends and Of only reads.
 */
#include "game/player/KillCause.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/enemies/Enemy.h"

namespace Vandrel {

void KillCause::Mark(const Enemy& enemy, KillKind kind, float seconds) {
    const float now = Engine::Time::time();
    std::vector<Entry>& all = *marks;
    // Leaves at most one entry per enemy, so Of can return its first match.
    std::erase_if(all, [&](const Entry& e) { return !e.enemy || e.enemy.Get() == &enemy || e.until < now; });
    all.push_back({Engine::Ref<Enemy>(const_cast<Enemy*>(&enemy)), kind, now + seconds});
}

KillKind KillCause::Of(const Enemy* enemy) {
    const float now = Engine::Time::time();
    for (const Entry& e : *marks) {
        // Without the null check, a null argument could match an entry whose enemy is gone.
        if (e.enemy.Get() == enemy && enemy && e.until >= now) return e.kind;
    }
    return KillKind::Pull;
}

}  // namespace Vandrel
