/*
 * Keeps a shared reference to the finish that woke last, and moves each finish to the transform
 * sent with UpdateFinishPosition.
 */
#include "game/enemies/Finish.h"

#include "engine/core/Transform.h"
#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Events;

void Finish::Awake() {
    finish() = this;
    subscriptions.Add(Events::UpdateFinishPosition, this, &Finish::OnUpdateFinishPosition);
}

void Finish::OnUpdateFinishPosition(Engine::Transform* target) {
    if (!target) return;
    transform().SetPositionAndRotation(target->position(), target->rotation());
}

Finish* Finish::Current() { return finish().Get(); }

glm::vec3 Finish::GetPosition() {
    Finish* latest = finish().Get();
    if (!latest) return glm::vec3(0.0f);
    // Without an end point, the finish's own position is used, so callers still get a place in the
    // level.
    if (Engine::Transform* end = latest->endPosition.Get()) return end->position();
    return latest->transform().position();
}

}  // namespace Vandrel
