#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

namespace {

constexpr float kEpsilon = 1e-6f;

/// The part of `v` at right angles to the unit vector `axis`, normalised; zero if none.
glm::vec3 Perpendicular(const glm::vec3& v, const glm::vec3& axis) {
    const glm::vec3 p = v - axis * glm::dot(v, axis);
    const float len = glm::length(p);
    return len > 1e-5f ? p / len : glm::vec3(0.0f);
}

}  // namespace

glm::quat TwoBoneIK::FromToRotation(const glm::vec3& fromIn, const glm::vec3& toIn) {
    const float lf = glm::length(fromIn);
    const float lt = glm::length(toIn);
    if (lf < kEpsilon || lt < kEpsilon) return glm::quat(1, 0, 0, 0);
    const glm::vec3 from = fromIn / lf;
    const glm::vec3 to = toIn / lt;
    const float d = glm::dot(from, to);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis at right angles to `from`.
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
        if (glm::length(axis) < 1e-3f) axis = glm::cross(glm::vec3(0, 1, 0), from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(from, to);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

bool TwoBoneIK::Solve(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                      const glm::vec3& bendDirection) {
    const glm::vec3 a = upper.position();
    const glm::vec3 b = lower.position();
    const glm::vec3 c = end.position();
    const float l1 = glm::length(b - a);
    const float l2 = glm::length(c - b);
    const glm::vec3 toTarget = target - a;
    const float distance = glm::length(toTarget);
    if (l1 < kEpsilon || l2 < kEpsilon || distance < kEpsilon) return false;
    const glm::vec3 dir = toTarget / distance;

    // Reach as far as the bones allow, and no closer than their difference.
    const float reach = std::clamp(distance, std::abs(l1 - l2), l1 + l2);
    const float cosUpper = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2.0f * l1 * reach), -1.0f, 1.0f);
    const float sinUpper = std::sqrt(std::max(0.0f, 1.0f - cosUpper * cosUpper));

    // Plane of the bend: the hint, else the current middle joint, else the current end.
    glm::vec3 side = Perpendicular(bendDirection, dir);
    if (side == glm::vec3(0.0f)) side = Perpendicular(b - a, dir);
    if (side == glm::vec3(0.0f)) side = Perpendicular(c - b, dir);
    if (side == glm::vec3(0.0f)) side = Perpendicular(glm::vec3(0, 0, 1), dir);
    if (side == glm::vec3(0.0f)) side = Perpendicular(glm::vec3(1, 0, 0), dir);

    const glm::vec3 middle = a + l1 * (cosUpper * dir + sinUpper * side);
    upper.SetRotation(FromToRotation(b - a, middle - a) * upper.rotation());

    const glm::vec3 bNow = lower.position();
    const glm::vec3 cNow = end.position();
    const glm::vec3 goal = a + dir * reach;
    lower.SetRotation(FromToRotation(cNow - bNow, goal - bNow) * lower.rotation());
    return true;
}

}  // namespace Engine
