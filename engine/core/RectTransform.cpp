/*
 * Resolves anchored layout into rectangles, recursing to the root first and then placing each
 * level inside its parent's result.
 */
#include "engine/core/RectTransform.h"

namespace Engine {

Rect RectTransform::RectIn(const Rect& parentRect) const {
    const glm::vec2 cornerMin = parentRect.min + anchorMin * parentRect.size;
    const glm::vec2 cornerMax = parentRect.min + anchorMax * parentRect.size;
    // Anchors 0 to 1 in a parent 200 wide with a sizeDelta of -20 give 180; equal anchors leave
    // sizeDelta alone.
    const glm::vec2 size = (cornerMax - cornerMin) + sizeDelta;
    const glm::vec2 pivotPoint = cornerMin + (cornerMax - cornerMin) * pivot + anchoredPosition;
    return Rect{pivotPoint - size * pivot, size};
}

Rect RectTransform::WorldRect(const Rect& rootRect) const {
    auto* parentRect = parent() ? dynamic_cast<const RectTransform*>(parent()) : nullptr;
    // A RectTransform without a RectTransform parent is the root (the canvas) itself.
    if (!parentRect) return rootRect;
    const Rect parentWorld = parentRect->WorldRect(rootRect);
    Rect r = RectIn(parentWorld);
    const glm::vec2 scale(localScale());
    if (scale != glm::vec2(1.0f)) {
        const glm::vec2 pivotPoint = r.min + r.size * pivot;
        r.size *= scale;
        // Keeps the pivot fixed: min 0, size 100, pivot 0.5 and scale 2 give size 200, min -50.
        r.min = pivotPoint - r.size * pivot;
    }
    return r;
}

}  // namespace Engine
