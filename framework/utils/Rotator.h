#pragma once
// Spins its object at a constant angular velocity (coins, pickups, decorations).
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Korvask::Utils {

class Rotator : public Engine::Component {
public:
    /// Rotate about the own axes (true) or the world axes (false).
    bool isLocal = true;
    /// Degrees per second about each axis.
    glm::vec3 angularVelocity{0.0f};

    void Update() override;
};

}  // namespace Korvask::Utils
