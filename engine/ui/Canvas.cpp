/*
 * Fits each canvas rectangle to the screen and hands out the root canvases in drawing order.
 * Enabling a canvas stamps it with a fresh serial, puts it in a static list of raw pointers and
 * fits it at once; disabling or destroying it takes it out again. ActiveCanvases filters that list
 * by scene, state and nesting, then sorts what is left.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UILayout.h"

namespace Engine {

namespace {

std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

std::uint64_t g_serial = 0;

}  // namespace

// Repeats the removal of OnDisable, since a pointer left in the list would dangle; removing an
// absent canvas changes nothing.
Canvas::~Canvas() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

float Canvas::ScaleFactorFor(int width, int height) const {
    const float w = std::log2(static_cast<float>(width) / std::max(1.0f, referenceResolution.x));
    const float h = std::log2(static_cast<float>(height) / std::max(1.0f, referenceResolution.y));
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel out: 2160 x 960 against 1080 x 1920 gives w
    // = 1 and h = -1, so a match of 0.5 yields 2^0 = 1, where a plain average of 2 and 0.5 would
    // give 1.25.
    return std::exp2(w + (h - w) * match);
}

glm::vec2 Canvas::size() const {
    const RectTransform* rt = gameObject().rectTransform();
    return rt ? rt->sizeDelta : glm::vec2(0.0f);
}

void Canvas::FitToScreen(int width, int height) {
    RectTransform* rt = gameObject().rectTransform();
    if (!rt) throw TypeError("Canvas on '" + gameObject().name() + "' needs a RectTransform");
    scaleFactor_ = ScaleFactorFor(width, height);
    const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
    // Size times local scale must give back the screen's pixels: 2160 x 3840 at factor 2 becomes
    // 1080 x 1920 units.
    rt->sizeDelta = screen / scaleFactor_;
    const glm::vec3 scale(scaleFactor_);
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
    // Offsetting by the pivot keeps the lower-left corner at pixel (0, 0): a pivot of (0.5, 0.5)
    // on 1080 x 1920 sits at (540, 960).
    const glm::vec3 position(rt->pivot * screen, 0.0f);
    if (rt->localPosition() != position) rt->SetLocalPosition(position);
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    if (rt->localRotation() != upright) rt->SetLocalRotation(upright);
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    ActiveCanvases(out);
    return out;
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& out) {
    out.clear();
    const Scene* scene = Runtime::HasCurrent() ? &Runtime::Current().scene() : nullptr;
    for (Canvas* c : Enabled()) {
        if (c->gameObject().scene() != scene || !c->isActiveAndEnabled()) continue;
        // A canvas inside another one is laid out and drawn as part of it.
        const GameObject* parent = c->gameObject().ParentObject();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;
        out.push_back(c);
    }
    // Enable serials are unique, so the order is total: std::sort, which (unlike
    // stable_sort's buffer) allocates nothing.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
}

void Canvas::Awake() {
    if (!gameObject().rectTransform())
        throw TypeError("Canvas on '" + gameObject().name() + "' needs a RectTransform");
}

void Canvas::OnEnable() {
    // Every enable takes a new serial, so a canvas switched off and on again moves behind its
    // equals in the order and draws after them.
    enableSerial_ = ++g_serial;
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Lay out at once so components waking with the canvas read real sizes and places.
    if (RectTransform* rt = gameObject().rectTransform()) {
        FitToScreen(Screen::width(), Screen::height());
        UILayout::SyncTree(*rt);
    }
}

void Canvas::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace Engine
