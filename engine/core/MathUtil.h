#pragma once
// Rotation conventions of the engine: left-handed, +Y up, +Z forward. Euler angles are
// degrees applied Z first, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::Math {

/// Quaternion from Euler degrees (applied Z, then X, then Y).
glm::quat Euler(const glm::vec3& degrees);
/// Euler degrees (each in [0, 360)) of a rotation, the inverse of Euler().
glm::vec3 ToEuler(const glm::quat& rotation);
/// Rotation that turns +Z onto forward with up as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
/// Angle in degrees between two rotations.
float Angle(const glm::quat& a, const glm::quat& b);
/// Linear interpolation of angles in degrees along the shortest way.
float LerpAngle(float a, float b, float t);
/// Move `current` toward `target` by at most maxDelta.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
/// Rotate `from` toward `to` by at most maxDegrees.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

inline constexpr glm::vec3 Forward{0, 0, 1};
inline constexpr glm::vec3 Up{0, 1, 0};
inline constexpr glm::vec3 Right{1, 0, 0};

}  // namespace Engine::Math
