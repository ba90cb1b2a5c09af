/*
 * Applies the ikActive flag to the animator's limb goals on each IK callback. Switching the flag
 * touches nothing by itself; the next OnAnimatorIK sets the weights of all listed parts to 1 or 0.
 */
#include "framework/utils/HumanoidIK.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Korvask::Utils {

void HumanoidIK::Awake() {
    animator_.Reset(GetComponent<Engine::Animator>());
    if (!animator_) throw Engine::MissingKeyError("HumanoidIK on '" + name() + "' needs an Animator");
}

void HumanoidIK::OnAnimatorIK(int) {
    if (!animator_) return;
    if (ikActive) {
        ActivateAllBodyPartsIK();
    } else {
        DeactivateAllBodyPartsIK();
    }
}

void HumanoidIK::ActivateAllBodyPartsIK() {
    for (const BodyPart& part : bodyParts) ActivateBodyPartIK(part);
}

void HumanoidIK::ActivateBodyPartIK(const BodyPart& part) {
    animator_->SetIKPositionWeight(part.avatarIKGoal, 1.0f);
    animator_->SetIKRotationWeight(part.avatarIKGoal, 1.0f);
    if (Engine::Transform* target = part.target.Get()) {
        // The target's pose is read again on each active callback, so the limb follows a moving
        // object.
        animator_->SetIKPosition(part.avatarIKGoal, target->position());
        animator_->SetIKRotation(part.avatarIKGoal, target->rotation());
    }
}

void HumanoidIK::DeactivateAllBodyPartsIK() {
    for (const BodyPart& part : bodyParts) DeactivateBodyParkIK(part);
}

void HumanoidIK::DeactivateBodyParkIK(const BodyPart& part) {
    // Only the weights change; the goal's last position and rotation are not reset.
    animator_->SetIKPositionWeight(part.avatarIKGoal, 0.0f);
    animator_->SetIKRotationWeight(part.avatarIKGoal, 0.0f);
}

}  // namespace Korvask::Utils
