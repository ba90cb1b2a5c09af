#pragma once
// The scene's directional light: shines along its transform's +Z, with a colour, an
// intensity and the ambient fill that keeps the shadowed side bright. Owned by its
// GameObject; the renderer uses the first enabled one (a soft default without any).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Light : public Component {
public:
    Light() = default;
    ~Light() override;
    std::string TypeName() const override { return "Light"; }

    /// The first enabled light, or null.
    static Light* main();

    /// Colour of the light.
    glm::vec4 color{1.0f, 0.97f, 0.92f, 1.0f};
    /// Multiplies color.
    float intensity = 1.0f;
    /// Ambient fill from the sky (applied to surfaces facing up).
    glm::vec4 ambient{0.60f, 0.63f, 0.72f, 1.0f};
    /// Ambient fill from the ground (applied to surfaces facing down).
    glm::vec4 groundAmbient{0.50f, 0.46f, 0.48f, 1.0f};

    /// World direction the light travels in (the transform's forward).
    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
