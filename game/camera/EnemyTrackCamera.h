#pragma once
// Turns the camera rig toward the nearest living enemy of the player's stage (or of the
// next stage while the current one has none, or toward the finish when no stage ahead
// has enemies), smoothly, so the view swings to the fight and on to the finish.
// The target is chosen on one frame in three. Owned by its GameObject in the camera rig.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "framework/core/Base.h"
#include "framework/events/Subscription.h"

namespace Vandrel {

class Enemy;

class EnemyTrackCamera : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "EnemyTrackCamera"; }

    // Lifecycle
    void Awake() override;
    void LateUpdate() override;

    void OnPostReset();

    /// False for stage -1; otherwise whether the register knows stage i and it has an enemy.
    bool HasEnemyOnStage(int stageIndex) const;
    /// Sorts stage i's live list by distance from this object (in place) and returns the first.
    Enemy* GetNearestEnemy(int stageIndex);
    /// Looking at the nearest enemy's camera point, then turned by `offset`.
    glm::quat GetEnemyRotation(int stageIndex);
    /// Looking horizontally toward the finish.
    glm::quat GetFinishRotation() const;

    // Serialised fields
    /// Rotation smoothing rate, per second.
    float lookLerp = 3.0f;
    /// Euler degrees applied after looking at the enemy.
    glm::vec3 offset{0.0f};

    // Run-time fields
    /// The rotation the rig is turning toward.
    glm::quat desiredRotatation{1.0f, 0.0f, 0.0f, 0.0f};

private:
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
