#pragma once
// One raw pointer happening (press, move, release) of the primary pointer, in screen
// pixels with the origin at the bottom left. SDL mouse and touch events and scripted
// input all become these, queued in the InputSystem and routed identically.
#include <glm/glm.hpp>

namespace Engine {

struct PointerInput {
    enum class Kind { Press, Move, Release };
    Kind kind = Kind::Move;
    /// Pointer position after the happening.
    glm::vec2 position{0.0f};
    /// 0 left / primary, 1 right, 2 middle. Only button 0 is routed to UI handlers.
    int button = 0;
    /// Came from a finger (or a script acting as one) rather than a mouse.
    bool touch = false;

    bool operator==(const PointerInput&) const = default;
};

}  // namespace Engine
