#pragma once
// Polled pointer state for gameplay code, as of the start of the current frame: which
// buttons are held, went down or came up this frame, and where the pointer is (screen
// pixels, origin bottom left). Reads the current runtime's InputSystem; without one
// nothing is pressed. Fingers and scripted input count as button 0.
#include <glm/glm.hpp>

namespace Engine {

class Input {
public:
    /// Held now (0 left/primary, 1 right, 2 middle).
    static bool GetMouseButton(int button);
    /// Went down this frame.
    static bool GetMouseButtonDown(int button);
    /// Came up this frame.
    static bool GetMouseButtonUp(int button);
    /// Pointer position in pixels (z is 0).
    static glm::vec3 mousePosition();
    /// Fingers on the screen.
    static int touchCount();
};

}  // namespace Engine
