/*
 * Eases the rig toward the player from one of three frame callbacks. Each callback compares
 * updateType with its own mode, so one at most moves the rig in a given mode, and with Manual none
 * does: UpdatePosition must then be called from outside. A reset puts the rig back at the origin,
 * from where the same easing resumes.
 */
#include "game/camera/CameraFollow.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/events/Events.h"
#include "game/camera/CameraRotation.h"
#include "game/camera/MainCamera.h"
#include "game/player/Player.h"

namespace Vandrel {

using Korvask::Events;

void CameraFollow::SetUpdateTypeName(const std::string& value) { updateType = UpdateTypeFromName(value); }

void CameraFollow::Awake() { subscriptions.Add(Events::PostPostReset, this, &CameraFollow::OnReset); }

void CameraFollow::Update() {
    if (updateType == Engine::UpdateType::Normal) UpdatePosition(Engine::Time::deltaTime());
}

void CameraFollow::LateUpdate() {
    if (updateType == Engine::UpdateType::Late) UpdatePosition(Engine::Time::deltaTime());
}

void CameraFollow::FixedUpdate() {
    // The fixed step has its own delta time, which keeps the rates per second.
    if (updateType == Engine::UpdateType::Fixed) UpdatePosition(Engine::Time::fixedDeltaTime());
}

void CameraFollow::UpdatePosition(float deltaTime) {
    Player* player = Player::GetPlayer();
    // With no player the rig stays where it is.
    if (!player) return;
    Engine::Transform& own = transform();
    const Engine::Transform& target = player->transform();
    // At a rate of 5 and a step of 0.02 s the rig covers 0.1 of the remaining distance. The clamp
    // matters on long frames: 0.3 s would give 1.5 and overshoot the player, so it becomes 1 and
    // lands on them.
    const float move = std::clamp(moveLerp * deltaTime, 0.0f, 1.0f);
    own.SetPosition(own.position() + (target.position() - own.position()) * move);
    const float turn = std::clamp(rotationLerp * deltaTime, 0.0f, 1.0f);
    own.SetRotation(CameraRotation::Nlerp(own.rotation(), target.rotation(), turn));
}

void CameraFollow::OnReset() {
    transform().SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace Vandrel
