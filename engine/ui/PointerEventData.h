#pragma once
// What a pointer handler is told: where the pointer is, where it went down, how far it
// moved since the last notification, and which objects took the press and the drag.
// Positions are screen pixels with the origin at the bottom left. A plain value built
// by the EventSystem for each notification; the object pointers are valid during the call.
#include <glm/glm.hpp>

namespace Engine {

class GameObject;

struct PointerEventData {
    /// 0 for the primary pointer (left mouse button, first finger, scripted input).
    int button = 0;
    /// Current pointer position.
    glm::vec2 position{0.0f};
    /// Where the pointer went down.
    glm::vec2 pressPosition{0.0f};
    /// Movement since the previous notification of this press (zero on down).
    glm::vec2 delta{0.0f};
    /// The object under the pointer when it went down (the hit graphic's object).
    GameObject* pointerPressRaycast = nullptr;
    /// The object that took the pointer-down (it gets the up and, if it handles it, the click).
    GameObject* pointerPress = nullptr;
    /// The object that takes the drag notifications of this press.
    GameObject* pointerDrag = nullptr;
    /// The object under the pointer now (hit graphic's object), or nullptr.
    GameObject* pointerCurrentRaycast = nullptr;
    /// True between the begin-drag and the end-drag notifications.
    bool dragging = false;
};

}  // namespace Engine
