/*
 * Moves its object onto the target's world position each frame; without a target it stays where it
 * is.
 */
#include "game/player/PlungerColliderFollower.h"

#include "engine/core/Transform.h"

namespace Vandrel {

void PlungerColliderFollower::Update() {
    if (Engine::Transform* followed = target.Get()) transform().SetPosition(followed->position());
}

}  // namespace Vandrel
