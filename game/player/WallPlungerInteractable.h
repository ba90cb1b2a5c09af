#pragma once
// A fixed anchor for plungers: a plunger stuck to a wall stays put during the pull, so
// whatever its partner holds is dragged toward the wall. Placed in level templates on
// an object with a static collider. Owned by its GameObject.
#include "game/player/IPlungerInteractable.h"

namespace Vandrel {

class WallPlungerInteractable : public IPlungerInteractable {
public:
    std::string TypeName() const override { return "WallPlungerInteractable"; }

    bool IsStatic() override { return true; }
    bool IsSuckable() override { return true; }
    void OnPlangerSucked(Plunger&) override {}
    void OnStartPullByPlunger(Plunger&) override {}
    void OnFinishPullByPlunger(Plunger&) override {}
};

}  // namespace Vandrel
