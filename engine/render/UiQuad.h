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
    /// Texture coordinates (u0, v0) at min and (u1, v1) at max, in the texture's own
    /// layout: v = 0 is the first stored row (the top of the image), v = 1 the last. So
    /// a whole image upright is (0, 1, 1, 0), and a glyph whose atlas rows run from y0
    /// (top) to y1 (bottom) in an atlas h high is (x0/w, y1/h, x1/w, y0/h).
    glm::vec4 uv{0.0f, 1.0f, 1.0f, 0.0f};
    /// Multiplies the texture colour (straight alpha).
    glm::vec4 color{1.0f};
    /// Null draws plain colour.
    const Texture* texture = nullptr;
    /// Optional clip rectangle in pixels (min.xy, max.xy); used when clip.z > clip.x.
    glm::vec4 clip{0.0f};
    /// Above zero, the quad is a glyph's rim instead of the glyph: the texture's coverage
    /// inside `uv`, spread this many pixels to every side (eight points around each pixel),
    /// in `color`. Drawn over a quad widened by as much, in one layer under the faces.
    float rim = 0.0f;
};

}  // namespace Engine
