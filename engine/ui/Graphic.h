#pragma once
// Base of everything a canvas draws (images, texts): a colour with alpha and whether
// the element takes pointer hits. Owned by its GameObject, which must carry a
// RectTransform under a Canvas; the UI system walks graphics in hierarchy order, so a
// later sibling draws over an earlier one and is hit first.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/render/UiQuad.h"

namespace Engine {

class Graphic : public Component {
public:
    /// Tint and opacity (straight alpha); 0 alpha draws nothing but still takes hits.
    glm::vec4 color{1.0f};
    /// Whether pointer hits stop at this element (and go to its handlers).
    bool raycastTarget = true;

    /// The own rectangle; nullptr when the object is not a UI object.
    RectTransform* rectTransform() const;

    /// Appends this graphic's quads. `local` is the own rectangle in its own space,
    /// `toPixels` maps that space to screen pixels and `pixelsPerUnit` is its vertical scale.
    virtual void Populate(const Rect& local, const glm::mat4& toPixels, float pixelsPerUnit,
                          std::vector<UiQuad>& out) = 0;
    /// Whether a point of the own space counts as a hit (the whole rectangle by default).
    virtual bool HitTest(const glm::vec2& localPoint, const Rect& local) const { return local.Contains(localPoint); }

protected:
    /// Appends one quad covering `area` (own space) with texture coordinates `uv`.
    static void EmitQuad(const Rect& area, const glm::mat4& toPixels, const glm::vec4& uv, const glm::vec4& color,
                         const Texture* texture, std::vector<UiQuad>& out);
};

}  // namespace Engine
