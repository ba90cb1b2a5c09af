#pragma once
// The finish marker of a level template: when the level is built it tells the Finish to
// move to its own placement. Owned by its GameObject in the level.
#include "engine/core/Component.h"

namespace Vandrel {

class FinishSpawner : public Engine::Component {
public:
    std::string TypeName() const override { return "FinishSpawner"; }
    void Awake() override;
};

}  // namespace Vandrel
