#pragma once
// Immediate-mode overlay labels for debug displays (frame-time readouts and the like).
// Call GUI::Label from a component's OnGUI; the UI system runs the OnGUI pass once per
// frame, keeps that frame's labels and draws them above every canvas.
//
// Like every immediate-mode GUI, label rectangles are in pixels with the origin at the
// TOP left and y growing downward, and font sizes are pixels (no canvas scaling).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/RectTransform.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

/// How a label's text looks.
struct GUIStyle {
    int fontSize = 14;
    glm::vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Font path; empty for the default font.
    std::string font;
    bool richText = true;
    bool wordWrap = false;
};

/// One label drawn this frame.
struct GUILabel {
    /// x, y from the top-left corner of the screen, width, height (pixels).
    Rect rect;
    std::string text;
    GUIStyle style;
};

class GUI {
public:
    /// Draws `text` in `rect` this frame. Outside a runtime with a UISystem it is dropped.
    static void Label(const Rect& rect, const std::string& text, const GUIStyle& style = {});
    /// The labels of the latest OnGUI pass, in call order.
    static const std::vector<GUILabel>& labels();
};

}  // namespace Engine
