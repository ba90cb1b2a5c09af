/*
 * Picks something to look at and eases the rotation toward it. LateUpdate refreshes
 * desiredRotatation on some frames and blends toward it on all of them, so the motion stays smooth
 * between choices. The choice falls from the current stage's enemies to the next stage's, then to
 * the finish.
 */
#include "game/camera/EnemyTrackCamera.h"

#include <algorithm>
#include <limits>

#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/events/Events.h"
#include "game/camera/CameraRotation.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Finish.h"
#include "game/player/Player.h"

namespace Vandrel {

using Korvask::Events;

namespace {

// The target is chosen on one frame in three; the smoothing runs every frame.
constexpr int kTargetChoiceFrames = 3;


glm::quat Looking(const glm::vec3& direction) {
    // Normalising a near-zero vector would divide by almost nothing, so a target at the rig's own
    // position gives the identity rotation.
    if (glm::length(direction) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return Engine::Math::LookRotation(glm::normalize(direction), Engine::Math::Up);
}

}  // namespace

void EnemyTrackCamera::Awake() { subscriptions.Add(Events::PostReset, this, &EnemyTrackCamera::OnPostReset); }

void EnemyTrackCamera::OnPostReset() {
    desiredRotatation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The rotation is set along with the goal; otherwise the rig would swing over from its
    // previous heading.
    SetRotation(desiredRotatation);
}

void EnemyTrackCamera::LateUpdate() {
    if (Engine::Time::frameCount() % kTargetChoiceFrames == 0) {
        Player* player = Player::GetPlayer();
        // With no player the stage is -1: the first test fails and the second looks at stage 0.
        const int stage = player ? player->GetStageIndex() : -1;
        if (HasEnemyOnStage(stage)) {
            desiredRotatation = GetEnemyRotation(stage);
        } else if (HasEnemyOnStage(stage + 1)) {
            desiredRotatation = GetEnemyRotation(stage + 1);
        } else {
            desiredRotatation = GetFinishRotation();
        }
    }
    // At a rate of 3 and a frame of 0.02 s the turn covers 0.06 of the remaining way; the clamp
    // stops a long frame from overshooting.
    const float t = std::clamp(lookLerp * Engine::Time::deltaTime(), 0.0f, 1.0f);
    SetRotation(CameraRotation::Nlerp(GetRotation(), desiredRotatation, t));
}

bool EnemyTrackCamera::HasEnemyOnStage(int stageIndex) const {
    if (stageIndex < 0) return false;
    // HasStage is asked first, so the list is fetched only for a stage the register knows.
    return EnemiesManager::HasStage(stageIndex) && !EnemiesManager::GetEnemiesOnStage(stageIndex).empty();
}

Enemy* EnemyTrackCamera::GetNearestEnemy(int stageIndex) {
    auto& enemies = EnemiesManager::GetEnemiesOnStage(stageIndex);
    const glm::vec3 from = transform().position();
    auto distance = [&from](const Enemy* enemy) {
        // A null entry counts as infinitely far, so it sorts behind the real enemies and comes
        // first only when there are no others.
        return enemy ? glm::distance(from, enemy->transform().position()) : std::numeric_limits<float>::max();
    };
    // This reorders the register's own list, not a copy, so don't call it while iterating that
    // list or relying on its order.
    std::sort(enemies.begin(), enemies.end(),
              [&distance](const Enemy* a, const Enemy* b) { return distance(a) < distance(b); });
    return enemies.empty() ? nullptr : enemies.front();
}

glm::quat EnemyTrackCamera::GetEnemyRotation(int stageIndex) {
    Enemy* enemy = GetNearestEnemy(stageIndex);
    // Keeping the previous goal leaves the view steady when the list holds no usable enemy.
    if (!enemy) return desiredRotatation;
    const Engine::Transform* lookAt = enemy->cameraLookAt.Get();
    const glm::vec3 target = lookAt ? lookAt->position() : enemy->transform().position();
    // Multiplying on the right applies the offset in the frame of the looking rotation, so it
    // turns relative to the line of sight and not the world axes.
    return Looking(target - transform().position()) * Engine::Math::Euler(offset);
}

glm::quat EnemyTrackCamera::GetFinishRotation() const {
    glm::vec3 direction = Finish::GetPosition() - transform().position();
    // Dropping the height keeps the view level however high the finish lies.
    direction.y = 0.0f;
    return Looking(direction);
}

}  // namespace Vandrel
