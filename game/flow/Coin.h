#pragma once
// A collectable coin: a pooled trigger body placed by a level's CoinSpawner. When the
// player's collider touches it, it announces the pick-up, asks for a light haptic and goes
// back to its pool. Owned by the pool of Coin for the whole run; lent to the level between
// its spawner's creation and the next reset (or the pick-up).
#include <string>

#include "framework/pool/PoolableElement.h"

namespace Vandrel {

class Coin : public Korvask::Pool::PoolableElement {
public:
    std::string TypeName() const override { return "Coin"; }

    /// Only the player collects coins; anything else passes through.
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Vandrel
