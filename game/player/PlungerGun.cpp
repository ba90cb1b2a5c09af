/*
 * Links three game events to the current magazine. A reset takes a magazine from the pool, a click
 * is checked by CanShoot, turned into a world point and passed to that magazine, and a stage move
 * swaps a partly used magazine for another. The magazine may itself call UpdatePlungersMagazine in
 * the middle of a shot, so plungersMagazine can change during a click.
 */
#include "game/player/PlungerGun.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "framework/events/Events.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/camera/MainCamera.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/player/Player.h"
#include "game/player/PlungersMagazine.h"
#include "game/player/PlungersMagazinePool.h"

namespace Vandrel {

using Korvask::Events;

namespace {

// Far enough to count as unlimited for any level.
constexpr float kShootRayLength = 2147483648.0f;

}  // namespace

void PlungerGun::Awake() {
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    subscriptions.Add(Events::Reset, this, &PlungerGun::OnReset);
    subscriptions.Add(Events::PointerClick, this, &PlungerGun::OnPointerClick);
    subscriptions.Add(Events::PlayerStartMoveToAnotherStage, this, &PlungerGun::OnPlayerStartMoveToAnotherStage);
}

void PlungerGun::OnReset() { UpdatePlungersMagazine(); }

// The gun must be set before OnReset, because the magazine's reset asks this gun for a socket for
// each of its plungers.
void PlungerGun::UpdatePlungersMagazine() {
    PlungersMagazine& magazine = PlungersMagazinePool::Retrieved();
    plungersMagazine = &magazine;
    magazine.SetPlungerGun(this);
    magazine.OnReset();
}

// False also covers a missing magazine, which lets OnPointerClick use plungersMagazine without its
// own check.
bool PlungerGun::CanShoot() const {
    if (!GameManager::IsGameStarted() || GameManager::IsGameLosed() || GameManager::IsGameSucceed()) return false;
    if (Player* player = Player::GetPlayer(); player && player->IsMoving()) return false;
    const PlungersMagazine* magazine = plungersMagazine.Get();
    return magazine && magazine->CanShoot();
}

glm::vec3 PlungerGun::CalculateShootPoint(glm::vec2 screenPoint) const {
    if (Engine::Camera* camera = MainCamera::Camera()) {
        const Engine::Ray ray = camera->ScreenPointToRay(glm::vec3(screenPoint, 0.0f));
        Engine::RaycastHit hit;
        if (Engine::Physics::Raycast(ray.origin, ray.direction, hit, kShootRayLength, settings->shootLayerMask))
            return hit.point;
    }
    // Reached when there is no main camera or the ray hits nothing on the shoot layers, so a click
    // still yields a point to aim at.
    return transform().position() + transform().forward();
}

void PlungerGun::OnPointerClick(glm::vec2 screenPoint) {
    if (!CanShoot()) return;
    const glm::vec3 point = CalculateShootPoint(screenPoint);
    if (Engine::Transform* turning = model.Get()) {
        const glm::vec3 toward = point - transform().position();
        // A point at the gun's own position gives no direction, and normalizing a zero vector
        // would put NaN into the rotation; the model then keeps its old turn.
        if (glm::length(toward) > 1e-6f) turning->SetRotation(Engine::Math::LookRotation(glm::normalize(toward)));
    }
    plungersMagazine->Shoot(point);
    Events::PlungerShoot.Call();
}

void PlungerGun::OnPlayerStartMoveToAnotherStage() {
    PlungersMagazine* magazine = plungersMagazine.Get();
    // A magazine with no shot plungers is kept, since there is nothing to recall.
    if (!magazine || !magazine->HasShootedPlungers()) return;
    PlungersMagazinePool::Return(*magazine);
    UpdatePlungersMagazine();
}

Engine::Transform& PlungerGun::GetPlungerPosition(int index) const {
    // With two sockets, indices 0 and 1 pass and 2 throws; an empty Ref inside the range throws
    // too, so the returned reference is bound to a real socket.
    if (index < 0 || index >= static_cast<int>(plungersPositions.size()) || !plungersPositions[index]) {
        throw Engine::OutOfRangeError("PlungerGun '" + name() + "': no plunger socket " + std::to_string(index) +
                                      " (it has " + std::to_string(plungersPositions.size()) + ")");
    }
    return *plungersPositions[static_cast<size_t>(index)];
}

}  // namespace Vandrel
