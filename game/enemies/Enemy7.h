#pragma once
// The class of the enemy model Enemy7: adds nothing to Enemy; it exists so the pools,
// keyed by exact class, give this model its own pool and spawners can ask for it.
#include "game/enemies/Enemy.h"

namespace Vandrel {

class Enemy7 : public Enemy {
public:
    std::string TypeName() const override { return "Enemy7"; }
};

}  // namespace Vandrel
