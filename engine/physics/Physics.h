#pragma once
// Scene queries and global physics settings of the current Runtime, for game code:
// line and ray tests with layer masks, gravity, the layer collision matrix. Every call
// goes to the current Runtime's PhysicsWorld (added on first use). Queries first bring
// Bullet up to date with moved Transforms, so they see kinematic bodies where their
// Transforms are now, and ignore trigger colliders unless asked.
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Physics {
public:
    /// Layer 2 ("Ignore Raycast") is left out of default queries.
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Settings
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& value);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default false).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    /// Stops (or, with ignore false, restores) contacts and trigger reports between two layers.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Line tests
    /// First collider on the segment from start to end.
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Linecast with solid colliders: one that already contains or touches `start` (comes
    /// within `radius` of it: the size of what flies) is hit at distance 0, at the nearest
    /// point of its surface. A projectile that something moved onto between two steps
    /// has hit it. With a radius, the way to `end` is swept by a ball of that size.
    static bool SolidLinecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                              int layerMask = DefaultRaycastLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                              float radius = 0.0f);
    /// First collider along the ray within maxDistance.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Pushes moved Transforms into the simulation now (queries do it themselves).
    static void SyncTransforms();
};

}  // namespace Engine
