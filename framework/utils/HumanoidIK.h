#pragma once
// Pins the hands or feet of an animated humanoid to target objects through its
// animator's inverse kinematics. Needs an Animator on the same object.
#include <vector>

#include "engine/anim/AvatarIKGoal.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animator;
class Transform;
}  // namespace Engine

namespace Korvask::Utils {

class HumanoidIK : public Engine::Component {
public:
    /// One pinned limb: which goal and the object it follows.
    struct BodyPart {
        Engine::AvatarIKGoal avatarIKGoal = Engine::AvatarIKGoal::LeftHand;
        Engine::Ref<Engine::Transform> target;
    };

    std::vector<BodyPart> bodyParts;
    bool ikActive = false;

    void Awake() override;
    void OnAnimatorIK(int layerIndex) override;

    bool IsEnabled() const { return ikActive; }
    void ActivateIK() { ikActive = true; }
    void DeactivateIK() { ikActive = false; }

private:
    void ActivateAllBodyPartsIK();
    void ActivateBodyPartIK(const BodyPart& part);
    void DeactivateAllBodyPartsIK();
    void DeactivateBodyParkIK(const BodyPart& part);

    Engine::Ref<Engine::Animator> animator_;
};

}  // namespace Korvask::Utils
