/*
 * Collects the screens below a canvas, takes each through on, Subscribe and off at start-up, and
 * tells those still alive to unsubscribe when it is destroyed. The canvas rect taken in Awake also
 * supplies the size and scale that turn viewport coordinates into canvas positions.
 */
#include "framework/ui/CanvasManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/CanvasElement.h"

namespace Korvask::UI {

void CanvasManager::Awake() {
    canvas.Reset(GetComponent<Engine::Canvas>());
    // Without a canvas this ref stays empty, and the mapping below then returns the origin because
    // it uses a zero size.
    if (canvas) rectTransform.Reset(canvas->gameObject().rectTransform());

    canvasElements.clear();
    for (CanvasElement* element : GetComponentsInChildren<CanvasElement>(true)) canvasElements.emplace_back(element);

    for (const auto& ref : canvasElements) {
        CanvasElement* element = ref.Get();
        if (!element) continue;
        Engine::GameObject& go = element->gameObject();
        // An element laid out active has not been created yet when its canvas wakes (the
        // whole tree wakes after it): cycle it so its creation runs before it subscribes.
        if (go.activeSelf()) go.SetActive(false);
        go.SetActive(true);
        element->Subscribe();
        go.SetActive(false);
    }
}

void CanvasManager::OnDestroy() {
    for (const auto& ref : canvasElements) {
        if (CanvasElement* element = ref.Get()) element->Unsubscribe();
    }
}

glm::vec3 CanvasManager::GetRectWorldSpacePositionFromWorldSpacePoint(const Engine::Camera& camera,
                                                                       const glm::vec3& point) const {
    const glm::vec3 v = camera.WorldToViewportPoint(point);
    const Engine::RectTransform* rt = rectTransform.Get();
    const glm::vec2 size = rt ? rt->sizeDelta : glm::vec2(0.0f);
    const glm::vec3 scale = rt ? rt->localScale() : glm::vec3(1.0f);
    // The viewport depth is dropped. Viewport (0.5, 0.25) on a 1920 x 1080 canvas scaled by 0.5
    // gives (480, 135, 0).
    return {v.x * size.x * scale.x, v.y * size.y * scale.y, 0.0f};
}

}  // namespace Korvask::UI
