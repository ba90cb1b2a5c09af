#pragma once
// A floating on-screen joystick: the base image appears where the finger went down and
// the stick image follows the finger up to maxValueInRect away. Publishes the held flag
// and a direction in -1..1 per axis (full at maxValueInPixels of travel) through
// SmartInput. An alternative pointer source to Touchpad; owned by its UI object.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "game/player/SmartInput.h"

namespace Engine {
class RectTransform;
}

namespace Vandrel {

class FollowJoystick : public SmartInput,
                       public Engine::IPointerDownHandler,
                       public Engine::IDragHandler,
                       public Engine::IPointerUpHandler {
public:
    std::string TypeName() const override { return "FollowJoystick"; }

    // Editor settings
    /// Pointer travel in screen pixels that gives a full value of 1.
    float maxValueInPixels = 0.0f;
    /// Largest distance, in the joystick's own units, of the stick from the base.
    float maxValueInRect = 0.0f;
    /// Show the images only while the pointer is down.
    bool showVisualWhenTouch = false;
    /// The two images; either may be absent.
    Engine::Ref<Korvask::Core::Base> joystickBase;
    Engine::Ref<Korvask::Core::Base> joystickStick;

    // Lifecycle
    void Awake() override;
    void OnEnable() override;

    // Pointer notifications
    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnDrag(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

    // Polled values (SmartInput)
    bool IsPointerDown() override { return isPointerDown; }
    float GetHorizontal() override;
    float GetVertical() override;

private:
    void UpdateImages();
    void ShowImages(bool show);

    bool isPointerDown = false;
    glm::vec2 startPositionPixels{0.0f};
    glm::vec2 currentPositionPixels{0.0f};
    Engine::RectTransform* rectTransform = nullptr;
};

}  // namespace Vandrel
