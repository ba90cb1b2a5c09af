#pragma once
// Analytic inverse kinematics for a two-bone limb (thigh-shin-foot, upper arm-forearm-
// hand): turns the upper and lower bones so the end lands on a target, keeping the bone
// lengths. Stateless; the Animator's IK pass calls it on its configured chains.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class Transform;

class TwoBoneIK {
public:
    /// Bends `upper` and `lower` (lower a descendant of upper, end a descendant of lower)
    /// so that `end` reaches `target` in world space. An unreachable target straightens
    /// the limb toward it; one closer than the bones allow folds it as far as it goes.
    /// The middle joint bends toward `bendDirection` (world space) when it is not zero
    /// and not along the limb, else keeps the side it bends to in the current pose.
    /// Returns false (and changes nothing) for a degenerate chain.
    static bool Solve(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                      const glm::vec3& bendDirection = glm::vec3(0.0f));

    /// The smallest rotation turning direction `from` onto direction `to` (any lengths).
    static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
};

}  // namespace Engine
