/*
 * Runs a screen's show and hide cycle: a start hook, a wait, then a finish hook, with the object
 * switched on before the first show hook and off after the last hide hook. Each request that goes
 * ahead first cancels the pending finishes, so a Hide that interrupts a Show keeps the old
 * OnFinishShowing from arriving later. World points are converted by the canvas manager through
 * the main camera.
 */
#include "framework/ui/CanvasElement.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/ui/CanvasManager.h"

namespace Korvask::UI {

void CanvasElement::Awake() { canvasManager.Reset(GetComponentInParent<CanvasManager>(true)); }

void CanvasElement::StopPending() {
    if (showRoutine.IsRunning()) StopRoutine(showRoutine);
    showRoutine = {};
    if (hideRoutine.IsRunning()) StopRoutine(hideRoutine);
    hideRoutine = {};
}

void CanvasElement::Show() {
    StopPending();
    Activate();
    OnStartShowing();
    showRoutine = DelayAction(
        showTime,
        [this] {
            // Cleared before the hook, so a Show made inside it keeps its own new handle instead
            // of having it wiped afterwards.
            showRoutine = {};
            OnFinishShowing();
        },
        true);
}

void CanvasElement::InstantShow() {
    StopPending();
    Activate();
    OnStartShowing();
    OnFinishShowing();
}

void CanvasElement::Hide() {
    // Also keeps a second Hide after deactivation from running the hide hooks again.
    if (!gameObject().activeInHierarchy()) return;
    StopPending();
    OnStartHiding();
    hideRoutine = DelayAction(
        hideTime,
        [this] {
            hideRoutine = {};
            OnFinishHiding();
            Deactivate();
        },
        true);
}

void CanvasElement::InstantHide() {
    if (!gameObject().activeInHierarchy()) return;
    StopPending();
    OnStartHiding();
    OnFinishHiding();
    Deactivate();
}

glm::vec3 CanvasElement::GetRectWorldSpacePositionFromWorldSpacePoint(const glm::vec3& position) {
    Engine::Camera* camera = MainCamera();
    if (!camera)
        throw Engine::NullReferenceError("There is no main camera to place '" + gameObject().name() + "' with");
    return canvasManager->GetRectWorldSpacePositionFromWorldSpacePoint(*camera, position);
}

std::function<Engine::Camera*()>& CanvasElement::MainCameraSource() {
    static std::function<Engine::Camera*()> source;
    return source;
}

Engine::Camera* CanvasElement::MainCamera() {
    // An unset source and a source that returns null both fall back to the engine's camera.
    if (const auto& source = MainCameraSource()) {
        if (Engine::Camera* camera = source()) return camera;
    }
    return Engine::Camera::main();
}

void CanvasElement::OnDestroy() { subscriptions_.Clear(); }

}  // namespace Korvask::UI
