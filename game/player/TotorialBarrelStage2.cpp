/*
 * Publishes this object's shoot point on Awake and clears it in OnDestroy only while it is still
 * the published one, so another instance's point survives.
 */
#include "game/player/TotorialBarrelStage2.h"

#include "engine/core/Transform.h"

namespace Vandrel {

Engine::Ref<Engine::Transform>& TotorialBarrelStage2::s_shootPoint() {
    static Engine::Ref<Engine::Transform> published;
    return published;
}

void TotorialBarrelStage2::Awake() { s_shootPoint() = shootPoint; }

void TotorialBarrelStage2::OnDestroy() {
    if (s_shootPoint() == shootPoint.Get()) s_shootPoint() = nullptr;
}

Engine::Transform* TotorialBarrelStage2::GetShootPoint() { return s_shootPoint().Get(); }

}  // namespace Vandrel
