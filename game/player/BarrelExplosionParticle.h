#pragma once
// The barrel's explosion effect; exists as the key of its own pool. Its particle
// system plays on its own when the pool switches it on.
#include "game/player/AutoReturnablePoolableParticle.h"

namespace Vandrel {

class BarrelExplosionParticle : public AutoReturnablePoolableParticle {
public:
    std::string TypeName() const override { return "BarrelExplosionParticle"; }
};

}  // namespace Vandrel
