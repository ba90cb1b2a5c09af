#pragma once
// Whether a physics query reports trigger colliders.
namespace Engine {

enum class QueryTriggerInteraction {
    UseGlobal,  ///< follow Physics::queriesHitTriggers (off unless switched on)
    Ignore,     ///< never report triggers
    Collide,    ///< report triggers like solid colliders
};

}  // namespace Engine
