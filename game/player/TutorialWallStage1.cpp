/*
 * Keeps one shared shoot point for this type, set on Awake and withdrawn on destruction unless a
 * different point has been published since.
 */
#include "game/player/TutorialWallStage1.h"

#include "engine/core/Transform.h"

namespace Vandrel {

Engine::Ref<Engine::Transform>& TutorialWallStage1::s_shootPoint() {
    static Engine::Ref<Engine::Transform> published;
    return published;
}

void TutorialWallStage1::Awake() { s_shootPoint() = shootPoint; }

void TutorialWallStage1::OnDestroy() {
    if (s_shootPoint() == shootPoint.Get()) s_shootPoint() = nullptr;
}

Engine::Transform* TutorialWallStage1::GetShootPoint() { return s_shootPoint().Get(); }

}  // namespace Vandrel
