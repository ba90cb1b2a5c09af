/*
 * Computes rectangles from anchors, pivot and size delta, and keeps anchored positions and
 * transform positions in step. Position work goes through SyncNode, which compares a transform
 * with the value remembered in a shared cache to decide which side changed. Parents come before
 * children, because a child's anchors are resolved in its parent's rectangle. The screen queries
 * sync the chain first, then read the matrix and the rectangle.
 */
#include "engine/ui/UILayout.h"

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {

/// What layout last wrote into an object's local position; a different value means code
/// moved the transform since.
struct SyncEntry {
    glm::vec3 local{0.0f};
    // Tells whether the object that wrote the entry still exists, without keeping its anchor
    // alive.
    std::weak_ptr<LifeAnchor> life;
};

struct SyncCache {
    std::unordered_map<std::uint64_t, SyncEntry> entries;
    size_t pruneAt = 256;

    SyncEntry* Find(const RectTransform& rt) {
        auto it = entries.find(rt.GetInstanceId());
        return it == entries.end() ? nullptr : &it->second;
    }
    void Store(const RectTransform& rt) {
        SyncEntry& e = entries[rt.GetInstanceId()];
        e.local = rt.localPosition();
        if (e.life.expired()) e.life = rt.GetLifeAnchor();
        // Has to come last: pruning erases entries, and e is a reference into the map.
        if (entries.size() >= pruneAt) Prune();
    }
    void Prune() {
        for (auto it = entries.begin(); it != entries.end();) {
            const auto life = it->second.life.lock();
            if (!life || !life->alive) it = entries.erase(it);
            else ++it;
        }
        // Doubling spreads the cost of sweeps: 300 survivors put the next one at 600 entries,
        // while 100 survivors leave it at 256.
        pruneAt = std::max<size_t>(256, entries.size() * 2);
    }
};

SyncCache& Cache() {
    static SyncCache cache;
    return cache;
}

const RectTransform* RectParent(const RectTransform& rt) {
    return rt.parent() ? dynamic_cast<const RectTransform*>(rt.parent()) : nullptr;
}

Rect RootRect(const RectTransform& rt) { return Rect{-rt.sizeDelta * rt.pivot, rt.sizeDelta}; }

/// Anchor corners of `rt` inside the parent's rectangle.
void Corners(const RectTransform& rt, const Rect& parentRect, glm::vec2& lo, glm::vec2& hi) {
    lo = parentRect.min + rt.anchorMin * parentRect.size;
    hi = parentRect.min + rt.anchorMax * parentRect.size;
}

}  // namespace

// Recomputes sizes up the parent chain and writes nothing. For a parent spanning x from -100 to
// 100, anchors 0.25 and 0.75 give corners -50 and 50; a size delta of 20 makes the width 120, and
// pivot 0.5 puts the minimum at -60.
Rect UILayout::LocalRect(const RectTransform& rt) {
    const RectTransform* parent = RectParent(rt);
    if (!parent) return RootRect(rt);
    glm::vec2 lo, hi;
    Corners(rt, LocalRect(*parent), lo, hi);
    const glm::vec2 size = (hi - lo) + rt.sizeDelta;
    return Rect{-size * rt.pivot, size};
}

Rect UILayout::SyncNode(RectTransform& rt, const Rect& parentRect) {
    glm::vec2 lo, hi;
    Corners(rt, parentRect, lo, hi);
    const glm::vec2 reference = lo + (hi - lo) * rt.pivot;
    const glm::vec2 size = (hi - lo) + rt.sizeDelta;

    const glm::vec3 current = rt.localPosition();
    const SyncEntry* entry = Cache().Find(rt);
    const auto life = entry ? entry->life.lock() : nullptr;
    // An entry left under this id by another object fails the anchor comparison and counts as
    // unknown.
    const bool known = entry && life == rt.GetLifeAnchor();
    // Unknown objects come from content with only anchors set (local position zero);
    // one already placed by code before its first layout keeps that place.
    const bool movedByTransform = known ? current != entry->local : (current.x != 0.0f || current.y != 0.0f);
    // The transform wins if both sides changed: the anchored position is overwritten. With the
    // reference at 0, a transform moved to x = 30 yields an anchored x of 30.
    if (movedByTransform) {
        rt.anchoredPosition = glm::vec2(current) - reference;
    } else {
        const glm::vec3 wanted(reference + rt.anchoredPosition, current.z);
        if (wanted != current) rt.SetLocalPosition(wanted);
    }
    // Stores the position as the transform reports it after any write, so the exact comparison in
    // the next call differs only if something moved it in between.
    Cache().Store(rt);
    return Rect{-size * rt.pivot, size};
}

namespace {

/// Lays out the chain from the root down to `rt` (the root only measured) and gives
/// `rt`'s own rectangle; recursive, so a frame's layout allocates nothing.
Rect SyncChain(RectTransform& rt) {
    auto* parent = const_cast<RectTransform*>(RectParent(rt));
    return parent ? UILayout::SyncNode(rt, SyncChain(*parent)) : RootRect(rt);
}

}  // namespace

void UILayout::Sync(RectTransform& rt) { SyncChain(rt); }

namespace {

void SyncBelow(RectTransform& node, const Rect& rect) {
    for (Transform* child : node.children()) {
        // A child that is not a RectTransform ends the descent, so rectangles beneath it are not
        // synced from here.
        if (auto* crt = dynamic_cast<RectTransform*>(child)) SyncBelow(*crt, UILayout::SyncNode(*crt, rect));
    }
}

}  // namespace

void UILayout::SyncTree(RectTransform& root) {
    Sync(root);
    // Hands each rectangle down to the children, so the parent chain is not walked again for every
    // node.
    SyncBelow(root, LocalRect(root));
}

glm::mat4 UILayout::LocalToScreen(RectTransform& rt) {
    Sync(rt);
    return rt.localToWorldMatrix();
}

Rect UILayout::ScreenRect(RectTransform& rt) {
    const glm::mat4 m = LocalToScreen(rt);
    const Rect local = LocalRect(rt);
    const glm::vec2 lo = local.min, hi = local.max();
    glm::vec2 pmin(std::numeric_limits<float>::max()), pmax(std::numeric_limits<float>::lowest());
    // All four corners are needed because rotation can make any of them the extreme: a 100 by 100
    // square turned 45 degrees gives a box about 141 wide.
    for (const glm::vec2& c : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
        const glm::vec2 p(m * glm::vec4(c, 0.0f, 1.0f));
        pmin = glm::min(pmin, p);
        pmax = glm::max(pmax, p);
    }
    return Rect{pmin, pmax - pmin};
}

glm::vec2 UILayout::ScreenCenter(RectTransform& rt) {
    const glm::mat4 m = LocalToScreen(rt);
    return glm::vec2(m * glm::vec4(LocalRect(rt).center(), 0.0f, 1.0f));
}

bool UILayout::ScreenToPlane(const glm::mat4& toScreen, const glm::vec2& screen, glm::vec2& local) {
    // Only the plane z = 0 of the own space matters: solve the 2x2 part (screen space is flat).
    const glm::mat2 plane{glm::vec2(toScreen[0]), glm::vec2(toScreen[1])};
    const float det = glm::determinant(plane);
    // The determinant is the area scale, so a uniform scale of 0.000001 sits at the limit. On
    // false, local is left unwritten.
    if (std::abs(det) < 1e-12f) return false;
    // Removes the translation before undoing scale and rotation: with scale 2 and offset (100,
    // 50), pixel (120, 80) becomes (10, 15).
    local = glm::inverse(plane) * (screen - glm::vec2(toScreen[3]));
    return true;
}

bool UILayout::ScreenPointToLocal(RectTransform& rt, const glm::vec2& screen, glm::vec2& local) {
    return ScreenToPlane(LocalToScreen(rt), screen, local);
}

bool UILayout::ContainsScreenPoint(RectTransform& rt, const glm::vec2& screen) {
    glm::vec2 local;
    // The order matters: the first call syncs the object and fills local, and the rectangle test
    // is skipped if it fails.
    return ScreenPointToLocal(rt, screen, local) && LocalRect(rt).Contains(local);
}

Canvas* UILayout::RootCanvasOf(const RectTransform& rt) {
    Canvas* found = nullptr;
    for (GameObject* go = &rt.gameObject(); go; go = go->ParentObject()) {
        // The walk goes on past a match, so with nested canvases the outermost one is returned.
        if (Canvas* c = go->GetComponent<Canvas>()) found = c;
    }
    return found;
}

}  // namespace Engine
