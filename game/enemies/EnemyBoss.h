#pragma once
// The class of the boss model EnemyBoss, the enemy of every fifth level's last stage: half
// as big again as the others and armoured (a helmet and a chest plate that a pull tears off
// without harm), so it takes a pull more to bring down. The armour is content, parts of its
// template; the class adds nothing to Enemy but its own pool, which spawners ask for.
#include "game/enemies/Enemy.h"

namespace Vandrel {

class EnemyBoss : public Enemy {
public:
    std::string TypeName() const override { return "EnemyBoss"; }
};

}  // namespace Vandrel
