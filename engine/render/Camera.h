#pragma once
// A perspective (or orthographic) view of the scene. Looks along its transform's +Z
// with +Y up, left-handed; screen and viewport coordinates start at the bottom left.
// Projections use Screen's size, so they work the same headless. Owned by its
// GameObject; `Camera::main()` is the enabled camera marked main, else the first
// enabled camera.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace Engine {

class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;
    std::string TypeName() const override { return "Camera"; }

    // Lookup
    /// The enabled camera with isMain set, else the first enabled camera, else null.
    static Camera* main();
    /// Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Settings
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Colour the view is cleared to before anything is drawn.
    glm::vec4 backgroundColor{0.62f, 0.80f, 0.95f, 1.0f};
    /// Marks the game camera (the "MainCamera" tag).
    bool isMain = false;
    /// Content's tag: "MainCamera" sets isMain, anything else clears it.
    void SetTag(const std::string& tag) { isMain = tag == "MainCamera"; }
    /// Orthographic projection of half-height orthographicSize instead of a perspective.
    bool orthographic = false;
    float orthographicSize = 5.0f;
    /// Cameras draw in ascending depth.
    float depth = 0.0f;
    /// Shifts what the camera draws by this much (its own right, up and forward units) and
    /// nothing else: aiming, projections and queries ignore it. A screen shake.
    glm::vec3 viewShake{0.0f};

    // Target size
    /// Width and height of what the camera draws into, in pixels (the Screen).
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height: pixelWidth / pixelHeight unless SetAspect overrode it.
    float aspect() const;
    void SetAspect(float value);
    /// Back to following the screen's shape.
    void ResetAspect();

    // Matrices
    /// World to camera space (left-handed, +Z forward). Ignores the transform's scale.
    glm::mat4 worldToCameraMatrix() const;
    /// The view actually drawn: worldToCameraMatrix moved by viewShake.
    glm::mat4 drawnWorldToCameraMatrix() const;
    /// Camera space to GL clip space.
    glm::mat4 projectionMatrix() const;

    // Projections
    /// Viewport (0..1 from the bottom left) x, y and z = distance along the view direction.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// Pixels from the bottom left, z = distance along the view direction.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The world point at viewport (x, y) and distance z in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    /// The world point at screen pixel (x, y) and distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    /// The ray from the near plane through screen pixel (x, y); z is ignored.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    // Lifecycle
    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride_ = 0.0f;
};

}  // namespace Engine
