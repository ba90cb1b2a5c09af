/*
 * Keeps a shared list of enabled cameras and converts points between world, viewport and screen
 * space. OnEnable adds a camera to the list; OnDisable and the destructor take it out, since the
 * list holds plain pointers it doesn't own. World points pass through the view matrix into camera
 * space and are scaled to 0..1 from the same lens settings projectionMatrix uses. The screen
 * variants only multiply or divide by the pixel size on top of that.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace Engine {

namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Forget(Camera* camera) {
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}

}  // namespace

Camera::~Camera() { Forget(this); }

void Camera::OnEnable() {
    // Removing first keeps a camera listed once if it is enabled twice; it then moves to the end,
    // which matters to the order main() searches.
    Forget(this);
    Registry().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

Camera* Camera::main() {
    for (Camera* c : Registry()) {
        if (c->isMain && c->isActiveAndEnabled()) return c;
    }
    for (Camera* c : Registry()) {
        if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    return float(pixelWidth()) / float(std::max(1, pixelHeight()));
}

// Zero or a negative value is stored as 0, which aspect() reads as no override.
void Camera::SetAspect(float value) { aspectOverride_ = value > 0.0f ? value : 0.0f; }
void Camera::ResetAspect() { aspectOverride_ = 0.0f; }

glm::mat4 Camera::worldToCameraMatrix() const {
    const glm::mat4 rotation = glm::mat4_cast(transform().rotation());
    const glm::mat4 translation = glm::translate(glm::mat4(1.0f), transform().position());
    return glm::inverse(translation * rotation);
}

glm::mat4 Camera::drawnWorldToCameraMatrix() const {
    // Applied after the view matrix, so the shift runs along the camera's own axes. With
    // viewShake.x = 0.5, a point at camera x 2 is drawn at 1.5.
    return glm::translate(glm::mat4(1.0f), -viewShake) * worldToCameraMatrix();
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return {local.x / (2.0f * w) + 0.5f, local.y / (2.0f * h) + 0.5f, local.z};
    }
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Points behind the camera mirror through the centre, as a perspective divide does.
    const float z = std::abs(local.z) < 1e-7f ? 1e-7f : local.z;
    // With a 90 degree field of view tanHalf is 1; at aspect 2, local (4, 1, 4) gives x 0.75 and y
    // 0.625. The returned z is the unclamped distance.
    return {local.x / (z * tanHalf * aspect()) * 0.5f + 0.5f, local.y / (z * tanHalf) * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    glm::vec3 local;
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        local = {(viewport.x - 0.5f) * 2.0f * w, (viewport.y - 0.5f) * 2.0f * h, viewport.z};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Undoes WorldToViewportPoint by scaling with distance, so at z = 0 every viewport point
        // lands on the camera's position.
        local = {(viewport.x * 2.0f - 1.0f) * tanHalf * aspect() * viewport.z,
                 (viewport.y * 2.0f - 1.0f) * tanHalf * viewport.z, viewport.z};
    }
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    return {screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * float(pixelWidth()), viewport.y * float(pixelHeight()), viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const glm::vec3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // A second point one unit deeper gives the direction for both projections: parallel rays when
    // orthographic, spreading ones in perspective.
    const glm::vec3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace Engine
