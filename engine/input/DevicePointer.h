#pragma once
// What a platform's input source reports about a mouse or a finger, already in screen
// pixels with the origin at the bottom left. The InputSystem turns these into the one
// pointer the game sees, so a finger and a mouse take exactly the same path.
#include <glm/glm.hpp>

#include "engine/input/PointerInput.h"

namespace Engine {

struct DevicePointer {
    enum class Device { Mouse, Finger };
    Device device = Device::Mouse;
    PointerInput::Kind kind = PointerInput::Kind::Move;
    glm::vec2 pixel{0.0f};
    /// Mouse: 0 left, 1 right, 2 middle (ignored for moves).
    int button = 0;
    /// Finger: the platform's id of the touch, stable from press to release.
    long long finger = 0;
};

}  // namespace Engine
