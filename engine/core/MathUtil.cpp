/*
 * Builds, decomposes and blends rotations, taking and returning degrees while working in radians
 * inside. ToEuler undoes the matrix product that Euler composes, and RotateTowards turns the
 * result of Angle into a slerp fraction.
 */
#include "engine/core/MathUtil.h"

#include <cmath>

namespace Engine::Math {

namespace {
// fmod keeps the sign, so -90 stays -90 and becomes 270. The last test catches a tiny negative
// such as -1e-6, where adding 360 rounds to exactly 360.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

glm::quat Euler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 ToEuler(const glm::quat& q) {
    // Decomposition of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    const float sinX = -m[2][1];
    float x, y, z;
    // Beyond about 89.7 degrees of pitch, both arguments of each atan2 below approach zero and Y
    // and Z can no longer be told apart.
    if (std::abs(sinX) < 0.99999f) {
        x = std::asin(glm::clamp(sinX, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold all of the turn into Y.
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn) {
    if (glm::dot(forwardIn, forwardIn) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 forward = glm::normalize(forwardIn);
    glm::vec3 right = glm::cross(upIn, forward);
    if (glm::dot(right, right) < 1e-12f) {
        // Looking straight along up: pick any stable right.
        right = glm::cross(std::abs(forward.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), forward);
        // The second cross product makes the result follow the chosen axis: for forward +Y it
        // gives +X.
        right = glm::cross(forward, right);
    }
    right = glm::normalize(right);
    // Recomputed because upIn need not be perpendicular to forward, and the matrix must be
    // orthonormal.
    const glm::vec3 up = glm::cross(forward, right);
    glm::mat3 m(right, up, forward);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence abs; the cap keeps rounding from pushing acos out of
    // its domain.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

float LerpAngle(float a, float b, float t) {
    // From 350 to 10 the difference is -340, which becomes +20, so t = 0.5 gives 360. The result
    // is not wrapped.
    float delta = std::fmod(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return a + delta * t;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle < 1e-5f) return to;
    // With 90 degrees to go and a limit of 30, the fraction is 1/3; the cap prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace Engine::Math
