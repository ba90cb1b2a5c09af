#pragma once
// The game's pointer source: a full-screen transparent image on the canvas that turns a
// press into a tap (PointerClick with the release position) or, when one drag step moves
// down by more than slideDownDelta pixels, into a slide down (PointerSlideDown, and no
// tap). Publishes the held flag and the latest drag step through SmartInput. Owned by its
// UI object in the main scene.
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/PointerHandlers.h"
#include "game/player/SmartInput.h"

namespace Vandrel {

class Touchpad : public SmartInput,
                 public Engine::IPointerDownHandler,
                 public Engine::IDragHandler,
                 public Engine::IPointerUpHandler {
public:
    std::string TypeName() const override { return "Touchpad"; }

    /// Pixels one drag step must move down (strictly more) to count as a slide down.
    float slideDownDelta = 0.0f;

    // Pointer notifications
    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnDrag(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

    // Polled once per frame each (SmartInput)
    bool IsPointerDown() override { return isPointerDown; }
    /// The latest drag step's x, reported once: 0 when it equals the step read last time.
    float GetHorizontal() override;
    /// The same on y.
    float GetVertical() override;

    /// Set from the first qualifying drag step until the next press.
    bool IsSlideDown() const { return isSlideDown; }

private:
    bool isPointerDown = false;
    bool isSlideDown = false;
    glm::vec2 previousDelta{0.0f};
    glm::vec2 currentDelta{0.0f};
};

}  // namespace Vandrel
