/*
 * Maps a rectangle from an element's own space to a screen-pixel quad that derived graphics append
 * to their output.
 */
#include "engine/ui/Graphic.h"

#include <limits>

#include "engine/core/GameObject.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const { return gameObject().rectTransform(); }

void Graphic::EmitQuad(const Rect& area, const glm::mat4& toPixels, const glm::vec4& uv, const glm::vec4& color,
                       const Texture* texture, std::vector<UiQuad>& out) {
    const glm::vec2 lo = area.min, hi = area.max();
    glm::vec2 pmin(std::numeric_limits<float>::max()), pmax(std::numeric_limits<float>::lowest());
    // All four corners are mapped because a rotation or a negative scale can make any of them the
    // extreme one; the quad is their axis-aligned bounding box.
    for (const glm::vec2& corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
        const glm::vec2 p(toPixels * glm::vec4(corner, 0.0f, 1.0f));
        pmin = glm::min(pmin, p);
        pmax = glm::max(pmax, p);
    }
    UiQuad q;
    q.min = pmin;
    q.max = pmax;
    q.uv = uv;
    q.color = color;
    q.texture = texture;
    out.push_back(q);
}

}  // namespace Engine
