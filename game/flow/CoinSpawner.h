#pragma once
// Puts one pooled coin at its own position and rotation when its level is built. Placed in
// level templates, between stages; keeps no reference to the coin (the reset-wide pool
// return takes it back).
#include <string>

#include "engine/core/Component.h"

namespace Vandrel {

class CoinSpawner : public Engine::Component {
public:
    std::string TypeName() const override { return "CoinSpawner"; }

    void Awake() override;
};

}  // namespace Vandrel
