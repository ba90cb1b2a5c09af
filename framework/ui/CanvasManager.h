#pragma once
// Sits on a canvas object and owns the start-up of its screens: when it is created it
// finds every CanvasElement below it (inactive ones included) and, one after another,
// switches each on (so it is created), lets it subscribe to the event catalogue and
// switches it off again, so every screen starts hidden and already listening. Also maps
// world points seen by a camera onto the canvas. Owned by the canvas object; one per canvas.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"

namespace Engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace Engine

namespace Korvask::UI {

class CanvasElement;

class CanvasManager : public Core::Base {
public:
    std::string TypeName() const override { return "CanvasManager"; }

    /// The canvas on the manager's own object.
    Engine::Canvas* Canvas() const { return canvas.Get(); }
    /// The rect transform of that canvas's object.
    Engine::RectTransform* CanvasRectTransform() const { return rectTransform.Get(); }
    /// Every element found at creation, in hierarchy order.
    const std::vector<Engine::Ref<CanvasElement>>& CanvasElements() const { return canvasElements; }

    /// The canvas position under a world point seen by `camera`: its viewport position
    /// times the canvas size and scale (z = 0). Used directly as a world position of a UI
    /// object on this canvas.
    glm::vec3 GetRectWorldSpacePositionFromWorldSpacePoint(const Engine::Camera& camera, const glm::vec3& point) const;

    // Lifecycle
    /// Takes the canvas, then starts every element hidden and subscribed.
    void Awake() override;
    /// Unsubscribes every element that still exists, in the same order.
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::RectTransform> rectTransform;
    std::vector<Engine::Ref<CanvasElement>> canvasElements;
};

}  // namespace Korvask::UI
