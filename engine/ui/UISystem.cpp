/*
 * Walks the active canvases in order, either to find the graphics under a point or to collect the
 * quads to draw. Both share one visitor that places each child just before descending into it, so
 * rectangles and matrices are current when a graphic is visited. Drawing fits the canvases to the
 * screen first, visits them, then appends the immediate-mode labels on top. The overlay callbacks
 * pass one kept list from the prepare step to the draw step.
 */
#include "engine/ui/UISystem.h"

#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UILayout.h"

namespace Engine {

namespace {

/// Visits the active graphics of a canvas in drawing order, laying out as it goes:
/// `visit(graphic, ownRect, toPixels)`.
template <class F>
void VisitNode(RectTransform& node, const Rect& rect, F& visit) {
    GameObject& go = node.gameObject();
    if (!go.activeInHierarchy()) return;
    bool hasGraphic = false;
    // A first pass looks for a graphic so that the world matrix is only requested for nodes that
    // have one.
    for (const auto& c : go.components()) {
        if (dynamic_cast<Graphic*>(c.get())) hasGraphic = true;
    }
    if (hasGraphic) {
        const glm::mat4& toPixels = node.localToWorldMatrix();
        for (const auto& c : go.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && !g->IsDestroyPending() && g->isActiveAndEnabled()) visit(*g, rect, toPixels);
        }
    }
    for (Transform* child : node.children()) {
        if (auto* crt = dynamic_cast<RectTransform*>(child)) {
            if (!crt->gameObject().activeInHierarchy()) continue;
            // SyncNode runs before the visit because it moves the child's transform, from which
            // the child's matrix is then taken.
            VisitNode(*crt, UILayout::SyncNode(*crt, rect), visit);
        }
    }
}

/// Runs `f(canvases)` with this frame's active canvases, in a list kept from frame to
/// frame so its storage is reused; a walk started from inside another (a layout callback
/// asking for a raycast) gets a list of its own.
template <class F>
void WithCanvases(F&& f) {
    thread_local std::vector<Canvas*> list;
    thread_local int depth = 0;
    std::vector<Canvas*> nested;
    // The shared list is in use while depth is above 0; refilling it from a nested walk would
    // change the vector the outer loop is iterating.
    std::vector<Canvas*>& canvases = depth > 0 ? nested : list;
    Canvas::ActiveCanvases(canvases);
    // Lowers the depth in a destructor, so an exception thrown by f cannot leave later walks stuck
    // on the nested list.
    struct Depth {
        int& d;
        explicit Depth(int& value) : d(value) { ++d; }
        ~Depth() { --d; }
    } inside(depth);
    f(canvases);
}

template <class F>
void VisitCanvases(F&& visit) {
    WithCanvases([&](const std::vector<Canvas*>& canvases) {
        for (Canvas* canvas : canvases) {
            RectTransform* root = canvas->gameObject().rectTransform();
            // The root's rectangle is only measured here; its descendants are placed during the
            // walk.
            if (root) VisitNode(*root, UILayout::LocalRect(*root), visit);
        }
    });
}

}  // namespace

void UISystem::RefreshLayout(int screenWidth, int screenHeight) {
    WithCanvases([&](const std::vector<Canvas*>& canvases) {
        for (Canvas* canvas : canvases) {
            canvas->FitToScreen(screenWidth, screenHeight);
            UILayout::SyncTree(*canvas->gameObject().rectTransform());
        }
    });
}

std::vector<Graphic*> UISystem::RaycastAll(const glm::vec2& screenPoint) {
    std::vector<Graphic*> hits;
    auto visit = [&](Graphic& g, const Rect& rect, const glm::mat4& m) {
        glm::vec2 local;
        // ScreenToPlane must succeed before HitTest, since local has no value otherwise. A graphic
        // scaled to nothing is therefore not hit.
        if (g.raycastTarget && UILayout::ScreenToPlane(m, screenPoint, local) && g.HitTest(local, rect))
            hits.push_back(&g);
    };
    VisitCanvases(visit);
    // Drawn last is on top.
    return std::vector<Graphic*>(hits.rbegin(), hits.rend());
}

Graphic* UISystem::Raycast(const glm::vec2& screenPoint) {
    const std::vector<Graphic*> hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<UiQuad> UISystem::BuildDrawList(int screenWidth, int screenHeight) {
    std::vector<UiQuad> quads;
    BuildDrawList(screenWidth, screenHeight, quads);
    return quads;
}

void UISystem::BuildDrawList(int screenWidth, int screenHeight, std::vector<UiQuad>& quads) {
    quads.clear();
    // Only fits the canvases; objects are laid out by the visit below, which skips inactive
    // branches, unlike RefreshLayout.
    WithCanvases([&](const std::vector<Canvas*>& canvases) {
        for (Canvas* canvas : canvases) canvas->FitToScreen(screenWidth, screenHeight);
    });
    auto visit = [&](Graphic& g, const Rect& rect, const glm::mat4& m) {
        // Length of the local y axis in pixels, so rotation does not affect it: a canvas scaled by
        // 1.5 gives 1.5 pixels per unit.
        const float pixelsPerUnit = glm::length(glm::vec3(m[1]));
        Scene::Guard("UI draw", &g, [&] { g.Populate(rect, m, pixelsPerUnit, quads); });
    };
    VisitCanvases(visit);

    // Labels come after all canvases and so lie over them. The vertical flip turns a label 20 high
    // at y = 10 on a 1080 screen into an area starting at 1080 - 10 - 20 = 1050.
    for (const GUILabel& label : labels_) {
        TextSettings s;
        s.font = label.style.font;
        s.fontSize = static_cast<float>(label.style.fontSize);
        s.alignment = label.style.alignment;
        s.richText = label.style.richText;
        s.wrap = label.style.wordWrap;
        // Labels are placed from the top; quads are bottom-left based.
        const Rect area{{label.rect.min.x, static_cast<float>(screenHeight) - label.rect.min.y - label.rect.size.y},
                        label.rect.size};
        // Caught per label, so one that throws is logged and the following ones are still drawn.
        try {
            TextLayout layout;
            layout.Build(label.text, s, area);
            // Label areas are already in pixels, hence the identity matrix and one pixel per unit.
            layout.Emit(glm::mat4(1.0f), 1.0f, label.style.color, quads);
        } catch (const std::exception& e) {
            Scene::LogCallbackError("GUI label", nullptr, e);
        }
    }
}

void UISystem::OnFrameStart() { RefreshLayout(Screen::width(), Screen::height()); }

void UISystem::InstallOverlay(Renderer& renderer) {
    // Laid out before the 3D view (so a UI covering it spares drawing it), drawn after.
    renderer.prepareOverlay = [this](int width, int height) -> const std::vector<UiQuad>& {
        BuildDrawList(width, height, drawList_);
        drawListReady_ = true;
        return drawList_;
    };
    // Passes on the sprite of each Image it finds, so a texture shared by several images is
    // visited once for each.
    renderer.forEachOverlayPicture = [](const std::function<void(const Texture&)>& visit) {
        if (!Runtime::HasCurrent()) return;
        for (const GameObject* root : Runtime::Current().scene().roots()) {
            root->VisitTree(true, [&](const GameObject& go) {
                for (const auto& c : go.components()) {
                    if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->sprite()) visit(*image->sprite());
                }
                return true;
            });
        }
    };
    renderer.drawOverlay = [this, &renderer](int width, int height) {
        // Builds the list here if no prepare step ran since the last draw. Clearing the flag
        // afterwards keeps a later frame from drawing this list again.
        if (!drawListReady_) BuildDrawList(width, height, drawList_);
        drawListReady_ = false;
        renderer.DrawQuads(drawList_);
    };
}

void UISystem::OnRender() {
    // Cleared even without a current runtime, so old labels do not linger. Until the next pass,
    // every draw list built repeats the same labels.
    labels_.clear();
    if (Runtime::HasCurrent()) Runtime::Current().scene().RunOnGUI();
}

}  // namespace Engine
