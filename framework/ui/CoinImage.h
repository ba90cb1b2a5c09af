#pragma once
// The pooled coin icon that the coin counter flies from a picked-up coin to its panel.
// No behaviour of its own; owned by its pool for the whole run.
#include <string>

#include "framework/pool/PoolableElement.h"

namespace Korvask::UI {

class CoinImage : public Pool::PoolableElement {
public:
    std::string TypeName() const override { return "CoinImage"; }
};

}  // namespace Korvask::UI
