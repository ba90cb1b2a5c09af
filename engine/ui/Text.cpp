/*
 * Measures one string and turns it into coloured quads, through two separate caches on the object:
 * a measured size and a placed layout. Queries gather the public fields into a TextSettings and
 * compare it with what the cache was built from, so callers may assign fields directly and need
 * not announce a change. Populate emits quads from the cached layout and doubles them when an
 * outline is wanted.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/UILayout.h"

namespace Engine {

TextSettings Text::Settings() const {
    TextSettings s;
    s.font = font;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.richText = richText;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    return s;
}

glm::vec2 Text::Measured() {
    const TextSettings s = Settings();
    float wrapWidth = 0.0f;
    // Without a RectTransform the width stays 0, which Measure takes as unwrapped.
    if (wrap) {
        if (RectTransform* rt = rectTransform()) wrapWidth = UILayout::LocalRect(*rt).size.x;
    }
    if (!measuredValid_ || measuredText_ != text || !(measuredSettings_ == s) || measuredWrapWidth_ != wrapWidth) {
        measured_ = TextLayout::Measure(text, s, wrapWidth);
        measuredText_ = text;
        measuredSettings_ = s;
        measuredWrapWidth_ = wrapWidth;
        measuredValid_ = true;
    }
    return measured_;
}

float Text::preferredWidth() {
    // Unwrapped, whatever the wrap setting: the width the text would like to have.
    if (!wrap) return Measured().x;
    TextSettings s = Settings();
    s.wrap = false;
    // Leaves the cache alone: it holds the wrapped size preferredHeight asks for, and storing this
    // one would make the two calls evict each other.
    return TextLayout::Measure(text, s).x;
}

float Text::preferredHeight() { return Measured().y; }

const TextLayout& Text::LayoutIn(const Rect& local) {
    const TextSettings s = Settings();
    // Colour and outline are not compared, so a fade reuses the placed glyphs.
    if (!layoutValid_ || layoutText_ != text || !(layoutSettings_ == s) || layoutRect_.min != local.min ||
        layoutRect_.size != local.size) {
        layout_.Build(text, s, local);
        layoutText_ = text;
        layoutSettings_ = s;
        layoutRect_ = local;
        layoutValid_ = true;
    }
    return layout_;
}

void Text::Populate(const Rect& local, const glm::mat4& toPixels, float pixelsPerUnit, std::vector<UiQuad>& out) {
    if (color.a <= 0.0f || text.empty()) return;
    const TextLayout& layout = LayoutIn(local);
    const size_t first = out.size();
    layout.Emit(toPixels, pixelsPerUnit, color, out);
    if (outlineColor.a <= 0.0f || outlineWidth <= 0.0f) return;
    // Every glyph's rim first, in one layer, then the faces over all of them: a rim never
    // covers the face of the glyph beside it.
    const size_t count = out.size() - first;
    out.resize(first + 2 * count);
    // With first = 10 and 3 glyphs, the list grows from 13 to 16, quads 10-12 are copied to 13-15
    // as faces, and 10-12 then become rims.
    std::copy_backward(out.begin() + static_cast<std::ptrdiff_t>(first),
                       out.begin() + static_cast<std::ptrdiff_t>(first + count), out.end());
    const glm::vec4 rim(glm::vec3(outlineColor), outlineColor.a * color.a);
    const float width = std::max(1.0f, outlineWidth * pixelsPerUnit);
    for (size_t i = first; i < first + count; ++i) {
        out[i].color = rim;
        out[i].rim = width;
    }
}

}  // namespace Engine
