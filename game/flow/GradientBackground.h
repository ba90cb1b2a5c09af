#pragma once
// Keeps the level backdrop (a GradientBackdrop quad on the same object) glued to the main
// camera: a child of the camera, scaled every frame to exactly fill the view at half the
// camera's far distance, behind the level. One in the main scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace Vandrel {

class GradientBackground : public Engine::Component {
public:
    std::string TypeName() const override { return "GradientBackground"; }

    void Awake() override;
    /// After the cameras moved and zoomed for this frame.
    void LateUpdate() override;

    /// The camera the backdrop is attached to (null while there is none).
    Engine::Camera* camera() const { return _camera.Get(); }

private:
    /// Attaches to the scene's main camera when there is one.
    void AttachToCamera();

    Engine::Ref<Engine::Camera> _camera;
};

}  // namespace Vandrel
