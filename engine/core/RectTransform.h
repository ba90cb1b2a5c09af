#pragma once
// The layout rectangle of a user-interface object: anchors inside the parent's
// rectangle, a pivot, an anchored position and a size delta (all in canvas units).
// Created instead of a plain Transform for UI objects; owned by its GameObject.
#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace Engine {

/// An axis-aligned rectangle: min corner and size.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(const glm::vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform : public Transform {
public:
    std::string TypeName() const override { return "RectTransform"; }

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    /// This rectangle inside a parent rectangle (ignores rotation and scale).
    Rect RectIn(const Rect& parentRect) const;
    /// Rectangle in the root's space: walks the RectTransform parents up to a root whose
    /// own rectangle is `rootRect` (the canvas). Local scale is applied around the pivot.
    Rect WorldRect(const Rect& rootRect) const;
};

}  // namespace Engine
