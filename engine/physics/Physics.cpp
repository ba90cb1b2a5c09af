/*
 * Forwards each static call to the current Runtime's PhysicsWorld, looked up anew every time, so
 * nothing is kept here between calls. The two Linecast forms are turned into rays, and overloads
 * without a RaycastHit pass null where the others pass its address.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

glm::vec3 Physics::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics::SetGravity(const glm::vec3& value) { PhysicsWorld::Current().SetGravity(value); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Current().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool value) { PhysicsWorld::Current().SetQueriesHitTriggers(value); }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(layerA, layerB);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    // The direction is the full, unnormalised delta and its length is the reach: from (0, 0, 0) to
    // (3, 4, 0) the ray may go 5 units. Equal points give a zero direction and zero reach.
    const glm::vec3 delta = end - start;
    return PhysicsWorld::Current().Raycast(start, delta, glm::length(delta), layerMask, triggers, &hit);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, int layerMask, QueryTriggerInteraction triggers) {
    const glm::vec3 delta = end - start;
    return PhysicsWorld::Current().Raycast(start, delta, glm::length(delta), layerMask, triggers, nullptr);
}

bool Physics::SolidLinecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, int layerMask,
                            QueryTriggerInteraction triggers, float radius) {
    // Start and end go through as they are, since the world's solid test takes a segment and not a
    // ray.
    return PhysicsWorld::Current().SolidLinecast(start, end, layerMask, triggers, &hit, radius);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

// The third argument is a distance. An int layer mask put there converts to float without an error
// and is taken as maxDistance, so pass the distance whenever a mask is given.
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

void Physics::SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }

}  // namespace Engine
