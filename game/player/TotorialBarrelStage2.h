#pragma once
// The wall of the tutorial's second stage: a wall that also publishes the point the
// tutorial's pointer marks for "SHOOT AT BARREL", while it exists. Owned by its
// GameObject in the tutorial level.
#include "engine/core/Ref.h"
#include "game/player/WallPlungerInteractable.h"

namespace Vandrel {

class TotorialBarrelStage2 : public WallPlungerInteractable {
public:
    std::string TypeName() const override { return "TotorialBarrelStage2"; }

    void Awake() override;
    void OnDestroy() override;

    /// The published aim point of the instance that exists; null when there is none.
    static Engine::Transform* GetShootPoint();

    /// The point the tutorial's pointer should mark (set in the level).
    Engine::Ref<Engine::Transform> shootPoint;

private:
    static Engine::Ref<Engine::Transform>& s_shootPoint();
};

}  // namespace Vandrel
