#pragma once
// A fixed anchor for plungers: a plunger stuck to a wall stays put during the pull, so
// whatever its partner holds is dragged toward the wall. Placed in level templates on
// an object with a static collider. Owned by its GameObject.
#include "engine/audio/Audio.h"
#include "game/player/IPlungerInteractable.h"

namespace Vandrel {

class WallPlungerInteractable : public IPlungerInteractable {
public:
    std::string TypeName() const override { return "WallPlungerInteractable"; }

    bool IsStatic() override { return true; }
    bool IsSuckable() override { return true; }
    /// The sound table's moment for a plunger sticking to a wall.
    static constexpr const char* kStuckMoment = "PlungerStuckToWall";

    void OnPlangerSucked(Plunger&) override { Engine::Audio::Trigger(kStuckMoment); }
    void OnStartPullByPlunger(Plunger&) override {}
    void OnFinishPullByPlunger(Plunger&) override {}
};

}  // namespace Vandrel
