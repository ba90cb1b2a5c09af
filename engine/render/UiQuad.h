#pragma once
// One screen-space rectangle of the user interface, as the UI layer hands it to
// Renderer::DrawQuads. A plain value; the texture is only referenced and must outlive
// the draw call (sprites and font atlases live for the run).
#include <glm/glm.hpp>

namespace Engine {

class Texture;

struct UiQuad {
    /// Lower-left corner in pixels, origin at the bottom left of the window.
    glm::vec2 min{0.0f};
    /// Upper-right corner in pixels.
    glm::vec2 max{0.0f};
    /// Texture coordinates (u0, v0) at min and (u1, v1) at max. v = 0 is the bottom
    /// row of the image and v = 1 its top row (Texture::pixels stores the top row first),
    /// so (0, 0, 1, 1) shows a whole image upright; a glyph whose atlas rows run from y0
    /// (top) to y1 (bottom) of an atlas h high has v0 = 1 - y1 / h and v1 = 1 - y0 / h.
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    /// Multiplies the texture colour (straight alpha).
    glm::vec4 color{1.0f};
    /// Null draws plain colour.
    const Texture* texture = nullptr;
    /// Optional clip rectangle in pixels (min.xy, max.xy); used when clip.z > clip.x.
    glm::vec4 clip{0.0f};
};

}  // namespace Engine
