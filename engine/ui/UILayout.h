#pragma once
// Rect-transform layout of UI objects under a canvas, and the conversions between a UI
// object's own space and screen pixels. Stateless for callers.
//
// A UI object's anchored position and its transform's local position describe the same
// place: the pivot, relative to the parent's pivot. Layout keeps them in agreement:
// when code moved the transform (SetPosition, SetParent keeping the world position, a
// tween of the position) the anchored position follows; otherwise the transform is put
// where anchors and anchored position say. Every query below brings the object and its
// parents up to date first, so values read mid-frame are current.
#include <glm/glm.hpp>

#include "engine/core/RectTransform.h"

namespace Engine {

class Canvas;

class UILayout {
public:
    /// The own rectangle of `rt` in its own space (pivot at the origin), after anchoring
    /// inside its parent's rectangle. A root's rectangle is its size delta.
    static Rect LocalRect(const RectTransform& rt);
    /// Brings `rt` and its RectTransform parents into agreement (see above).
    static void Sync(RectTransform& rt);
    /// Syncs `root` and everything below it, active or not, in hierarchy order.
    static void SyncTree(RectTransform& root);
    /// Own space to screen pixels (synced first).
    static glm::mat4 LocalToScreen(RectTransform& rt);
    /// The own rectangle on screen, in pixels (the bounding box if rotated).
    static Rect ScreenRect(RectTransform& rt);
    /// Centre of the own rectangle on screen, in pixels.
    static glm::vec2 ScreenCenter(RectTransform& rt);
    /// A screen pixel in the own space of `rt`; false when the object is scaled to nothing.
    static bool ScreenPointToLocal(RectTransform& rt, const glm::vec2& screen, glm::vec2& local);
    /// Whether a screen pixel falls inside the own rectangle.
    static bool ContainsScreenPoint(RectTransform& rt, const glm::vec2& screen);
    /// The root canvas above (or on) `rt`'s object, or nullptr.
    static Canvas* RootCanvasOf(const RectTransform& rt);

    /// A screen pixel in the space that `toScreen` maps to the screen (its z = 0 plane);
    /// false when that space is scaled to nothing.
    static bool ScreenToPlane(const glm::mat4& toScreen, const glm::vec2& screen, glm::vec2& local);

    /// Internal: syncs one object whose parent's rectangle is `parentRect`; returns its own rectangle.
    static Rect SyncNode(RectTransform& rt, const Rect& parentRect);
};

}  // namespace Engine
