#pragma once
// A flat quad (1 x 1 in its XY plane, like the "quad" mesh) filled with a vertical
// gradient from `bottom` to `top`, drawn unlit behind the scene. The game's background
// component parents it under the camera and scales it to fill the view. With
// `fillView` it ignores its transform and fills the whole view behind everything.
// Owned by its GameObject.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class GradientBackdrop : public Component {
public:
    GradientBackdrop() = default;
    ~GradientBackdrop() override;
    std::string TypeName() const override { return "GradientBackdrop"; }

    /// Every enabled backdrop.
    static const std::vector<GradientBackdrop*>& all();

    /// Colour at the top edge.
    glm::vec4 top{0.55f, 0.78f, 1.0f, 1.0f};
    /// Colour at the bottom edge.
    glm::vec4 bottom{1.0f, 0.86f, 0.90f, 1.0f};
    /// Fill the whole view behind everything instead of drawing at the transform.
    bool fillView = false;

    /// Gradient colour at height t (0 bottom, 1 top).
    glm::vec4 ColorAt(float t) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
