/*
 * Sizes the backdrop from the main camera's far plane, field of view and aspect, after attaching
 * to that camera.
 */
#include "game/flow/GradientBackground.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/Camera.h"

namespace Vandrel {

void GradientBackground::Awake() { AttachToCamera(); }

void GradientBackground::AttachToCamera() {
    Engine::Camera* main = Engine::Camera::main();
    _camera.Reset(main);
    if (main) transform().SetParent(&main->transform(), false);
}

void GradientBackground::LateUpdate() {
    // Retried each frame until a main camera exists.
    if (!_camera) AttachToCamera();
    Engine::Camera* cam = _camera.Get();
    if (!cam) return;
    const float distance = cam->farClipPlane * 0.5f;
    // With a 60 degree view and far plane 100: 2 * 50 * tan(30°) = about 57.7.
    const float height = 2.0f * distance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    transform().SetLocalScale({height * cam->aspect(), height, 1.0f});
    transform().SetLocalPosition({0.0f, 0.0f, distance});
}

}  // namespace Vandrel
