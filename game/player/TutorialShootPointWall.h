#pragma once
// A wall of the tutorial level that also publishes the point the tutorial's pointer
// marks, while it exists. One published point per concrete type (Self), so the walls of
// different stages never overwrite each other. Owned by its GameObject in the level.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/player/WallPlungerInteractable.h"

namespace Vandrel {

template <class Self>
class TutorialShootPointWall : public WallPlungerInteractable {
public:
    void Awake() override {
        WallPlungerInteractable::Awake();
        s_shootPoint() = shootPoint;
    }
    void OnDestroy() override {
        if (s_shootPoint() == shootPoint.Get()) s_shootPoint() = nullptr;
        WallPlungerInteractable::OnDestroy();
    }

    /// The published aim point of the instance that exists; null when there is none.
    static Engine::Transform* GetShootPoint() { return s_shootPoint().Get(); }

    /// The point the tutorial's pointer should mark (set in the level).
    Engine::Ref<Engine::Transform> shootPoint;

private:
    static Engine::Ref<Engine::Transform>& s_shootPoint() {
        static Engine::Ref<Engine::Transform> published;
        return published;
    }
};

}  // namespace Vandrel
