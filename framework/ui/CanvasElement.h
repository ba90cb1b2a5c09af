#pragma once
// The base of every screen: one show/hide life cycle with four overridable hooks. Show
// switches the object on and calls OnStartShowing, then OnFinishShowing `showTime`
// seconds later; Hide calls OnStartHiding, then OnFinishHiding `hideTime` seconds later
// and switches the object off. Both waits count unscaled frame time and end on a later
// frame even when the time is 0. A screen hooks catalogue events to Show and Hide in
// Subscribe, which its CanvasManager calls once at start-up, and animates its own parts
// in the hooks. Owned by its GameObject under a canvas; lives as long as the canvas.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/core/Base.h"
#include "framework/events/Event.h"
#include "framework/events/Subscription.h"

namespace Engine {
class Camera;
}

namespace Korvask::UI {

class CanvasManager;

class CanvasElement : public Core::Base {
public:
    /// Seconds from the start of showing to OnFinishShowing (layout data).
    float showTime = 0.0f;
    /// Seconds from the start of hiding to OnFinishHiding and deactivation (layout data).
    float hideTime = 0.0f;
    /// The pending show-finish action, if any.
    Engine::RoutineHandle showRoutine;
    /// The pending hide-finish action, if any.
    Engine::RoutineHandle hideRoutine;
    /// The nearest CanvasManager on this object or above, taken at creation.
    Engine::Ref<CanvasManager> canvasManager;

    // Hooks
    /// Subscribes the element's handlers; called once by the CanvasManager at start-up.
    virtual void Subscribe() {}
    /// Called by the CanvasManager when it is destroyed.
    virtual void Unsubscribe() {}
    /// Creation: takes canvasManager. An override must call this first.
    void Awake() override;
    virtual void OnStartShowing() {}
    virtual void OnFinishShowing() {}
    virtual void OnStartHiding() {}
    virtual void OnFinishHiding() {}

    // Showing and hiding
    /// Drops pending finishes, switches on, OnStartShowing, OnFinishShowing after showTime.
    void Show();
    /// Show with both show hooks in the same call.
    void InstantShow();
    /// Drops pending finishes, OnStartHiding, then OnFinishHiding and deactivation after
    /// hideTime. Does nothing when the object is inactive.
    void Hide();
    /// Hide with both hide hooks and the deactivation in the same call.
    void InstantHide();

    /// The canvas position under a world point seen by the main camera.
    glm::vec3 GetRectWorldSpacePositionFromWorldSpacePoint(const glm::vec3& position);

    /// Where the main camera comes from. The game points this at its own camera; unset,
    /// the engine's main camera is used.
    static std::function<Engine::Camera*()>& MainCameraSource();
    /// The main camera through MainCameraSource, or nullptr.
    static Engine::Camera* MainCamera();

    /// Drops every subscription made through Listen, so a destroyed screen is never called.
    void OnDestroy() override;

protected:
    /// Subscribes `callback` to `event` for as long as this element exists.
    template <class... A>
    void Listen(Event<A...>& event, const Callback<A...>& callback) {
        subscriptions_.Add(event, callback);
    }

private:
    void StopPending();

    Subscriptions subscriptions_;
};

/// Adds the fields every screen shares to a registration.
template <class Builder>
Builder& RegisterCanvasElementFields(Builder& builder) {
    return builder.Field("showTime", &CanvasElement::showTime).Field("hideTime", &CanvasElement::hideTime);
}

}  // namespace Korvask::UI
