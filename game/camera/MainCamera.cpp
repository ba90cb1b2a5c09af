/*
 * Publishes the scene's camera and moves it between authored placements as game events arrive.
 * Awake fills the shared reference that Camera() reads and subscribes the handlers; these pass a
 * state from the settings to either the instant or the animated change. Both changes first kill
 * the running sequences, so two animations never compete for the same camera.
 */
#include "game/camera/MainCamera.h"

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "framework/events/Events.h"
#include "game/camera/MainCameraSettings.h"

namespace Vandrel {

using Korvask::Events;

// The match is exact and case-sensitive, and an empty name throws like any other unknown one.
// CameraFollow uses this function too.
Engine::UpdateType UpdateTypeFromName(const std::string& name) {
    if (name == "Normal") return Engine::UpdateType::Normal;
    if (name == "Late") return Engine::UpdateType::Late;
    if (name == "Fixed") return Engine::UpdateType::Fixed;
    if (name == "Manual") return Engine::UpdateType::Manual;
    throw Engine::InvalidArgumentError("Unknown update type '" + name + "' (Normal, Late, Fixed or Manual)");
}

Engine::Camera* MainCamera::Camera() { return s_camera().Get(); }

void MainCamera::SetUpdateTypeName(const std::string& value) { updateType = UpdateTypeFromName(value); }

void MainCamera::Awake() {
    // The shared reference is overwritten on each Awake, so the latest MainCamera to wake is the
    // one published.
    s_camera() = GetComponent<Engine::Camera>();
    if (!s_camera()) throw Engine::MissingKeyError("MainCamera '" + name() + "' needs a Camera on its object");
    // Checked here, before subscribing, because the handlers dereference settings without a test
    // of their own.
    if (!settings) throw Engine::NullReferenceError("MainCamera '" + name() + "' has no settings");
    subscriptions.Add(Events::Reset, this, &MainCamera::OnReset);
    subscriptions.Add(Events::GameStarted, this, &MainCamera::OnGameStarted);
    subscriptions.Add(Events::GameSucceed, this, &MainCamera::OnGameSucceed);
    subscriptions.Add(Events::PlayerWaitsForRevive, this, &MainCamera::OnGameLosed);
    subscriptions.Add(Events::PreReviveAccepted, this, &MainCamera::OnPreReviveAccepted);
}

// Looks on this object and not in the shared reference, so a state change acts on this component's
// camera even if another one is published.
Engine::Camera& MainCamera::OwnCamera() const {
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (!camera) throw Engine::MissingKeyError("MainCamera '" + name() + "' needs a Camera on its object");
    return *camera;
}

void MainCamera::ChangeStateInstantly(const CameraState& state) {
    // Must come before the writes: a tween still running would overwrite the new placement on its
    // next step.
    KillSequences(false);
    OwnCamera().fieldOfView = state.fov;
    SetLocalPosition(state.localPosition);
    SetLocalRotation(Engine::Math::Euler(state.localRotation));
}

void MainCamera::ChangeState(const CameraState& state) {
    KillSequences(false);
    Engine::Camera* camera = &OwnCamera();
    Engine::TweenHandle fov = Engine::Tween::To<float>([camera] { return camera->fieldOfView; },
                                                       [camera](float v) { camera->fieldOfView = v; }, state.fov,
                                                       state.duration);
    // The getter and setter hold a raw camera pointer, so the tween gets the camera's life anchor
    // as its target.
    fov->SetTarget(camera->GetLifeAnchor());
    Engine::TweenHandle move = MoveLocal(state.localPosition, state.duration);
    Engine::TweenHandle turn = RotateLocal(state.localRotation, state.duration);
    // Each tween goes into a sequence of its own, so field of view, position and rotation change
    // side by side, sharing one curve, duration and update mode.
    for (const Engine::TweenHandle& tween : {fov, move, turn}) {
        tween->SetEase(state.ease);
        Sequence({tween})->SetUpdate(updateType);
    }
}

void MainCamera::OnReset() { ChangeStateInstantly(settings->stateStart); }

// Runs when the player starts waiting for the revive decision, so the lose placement is already
// being approached while the choice is open.
void MainCamera::OnGameLosed() { ChangeState(settings->stateLose); }

// Returns at once to the start placement, killing the lose animation if it is still under way.
void MainCamera::OnPreReviveAccepted() { ChangeStateInstantly(settings->stateStart); }

}  // namespace Vandrel
