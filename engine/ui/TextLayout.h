#pragma once
// Lines and glyph positions of one block of text inside a rectangle, in layout units
// (canvas units for UI texts, pixels for immediate-mode labels), y up. Built by Text and
// by the overlay labels; layout does not depend on the pixel size glyphs are drawn at,
// so preferred sizes are the same on every screen.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/RectTransform.h"
#include "engine/render/UiQuad.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class Font;

/// What decides the shape of a text block (its colour is applied when it is drawn).
struct TextSettings {
    /// Font path (see Font::Get); empty for the default font.
    std::string font;
    /// Size in layout units.
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Honour <color>/<size> markup.
    bool richText = true;
    /// Break lines at spaces to fit the rectangle's width (otherwise lines overflow).
    bool wrap = false;
    /// Multiplies the distance between baselines.
    float lineSpacing = 1.0f;

    bool operator==(const TextSettings&) const = default;
};

class TextLayout {
public:
    /// One placed character: pen position on its baseline, its size and markup colour.
    struct PlacedGlyph {
        char32_t code = 0;
        glm::vec2 pen{0.0f};
        float size = 0.0f;
        bool tagged = false;
        glm::vec4 tagColor{1.0f};
    };

    /// Lays `text` out in `rect`; wrapping (when on) uses the rectangle's width.
    void Build(const std::string& text, const TextSettings& settings, const Rect& rect);
    /// Size of the laid-out block: widest line and the sum of the line heights.
    glm::vec2 blockSize() const { return blockSize_; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    int lineCount() const { return lineCount_; }

    /// Width and height `text` needs, unwrapped, or wrapped at `wrapWidth` when > 0.
    static glm::vec2 Measure(const std::string& text, const TextSettings& settings, float wrapWidth = 0.0f);

    /// Appends one quad per visible glyph, in pixels through `toPixels` (layout units to
    /// pixels). `pixelsPerUnit` picks the baked size; `color` tints untagged glyphs and
    /// multiplies the alpha of tagged ones.
    void Emit(const glm::mat4& toPixels, float pixelsPerUnit, const glm::vec4& color, std::vector<UiQuad>& out) const;

private:
    std::string font_;
    std::vector<PlacedGlyph> glyphs_;
    glm::vec2 blockSize_{0.0f};
    int lineCount_ = 0;
};

}  // namespace Engine
