/*
 * Breaks styled characters into lines, places each visible one on a baseline, and later turns the
 * placements into textured quads. Build parses the markup, lets BreakLines choose the character
 * ranges, and then walks each range with the same StepOf that measured it, so line widths and pen
 * positions agree. Emit needs a prior Build, because it reads the stored glyphs and font path.
 * Pixel size enters only in Emit, where it selects the baked glyph.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <limits>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace Engine {

namespace {

// A half-open range of character indices: the newline or space that ended the line is not part of
// it.
struct Line {
    size_t begin = 0, end = 0;
    float width = 0.0f;
    float size = 0.0f;  // largest character size on the line
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

/// How far character i moves the pen after character i-1 of the same line: kerning
/// (which also shifts the glyph itself) plus its advance.
struct Step {
    float kern = 0.0f;
    float advance = 0.0f;
    float total() const { return kern + advance; }
};

// A carriage return takes no room and a tab counts as one space. Kerning applies only between
// neighbours of equal size, and begin keeps the first character of a line from kerning against the
// line before.
Step StepOf(const Font& font, const std::vector<StyledChar>& chars, size_t begin, size_t i) {
    const StyledChar& c = chars[i];
    if (c.code == U'\r') return {};
    const char32_t code = c.code == U'\t' ? U' ' : c.code;
    Step step;
    step.advance = font.Advance(code) * c.size;
    if (i > begin && chars[i - 1].size == c.size && chars[i - 1].code != U'\r')
        step.kern = font.Kerning(chars[i - 1].code, code) * c.size;
    return step;
}

float StepWidth(const Font& font, const std::vector<StyledChar>& chars, size_t begin, size_t i) {
    return StepOf(font, chars, begin, i).total();
}

Line Measure(const Font& font, const std::vector<StyledChar>& chars, size_t begin, size_t end, float baseSize) {
    Line line{begin, end, 0.0f, 0.0f};
    for (size_t i = begin; i < end; ++i) {
        line.width += StepWidth(font, chars, begin, i);
        line.size = std::max(line.size, chars[i].size);
    }
    // A blank line has no characters to take a size from, so the base size gives it its height.
    if (begin == end) line.size = baseSize;
    return line;
}

std::vector<Line> BreakLines(const Font& font, const std::vector<StyledChar>& chars, float baseSize, bool wrap,
                             float maxWidth) {
    std::vector<Line> lines;
    size_t paragraph = 0;
    while (true) {
        size_t paragraphEnd = paragraph;
        while (paragraphEnd < chars.size() && chars[paragraphEnd].code != U'\n') ++paragraphEnd;
        if (!wrap || maxWidth <= 0.0f) {
            lines.push_back(Measure(font, chars, paragraph, paragraphEnd, baseSize));
        } else {
            size_t start = paragraph;
            do {
                float x = 0.0f;
                // Doubles as the mark for no space seen yet on this line.
                size_t lastSpace = std::string::npos;
                size_t i = start;
                for (; i < paragraphEnd; ++i) {
                    x += StepWidth(font, chars, start, i);
                    // Spaces never force a break, so they may run past the width. With characters
                    // 10 wide and a limit of 35, "aa bb" reaches 40 at the first b; the line then
                    // ends before the space at index 2 and the next starts at index 3.
                    if (IsSpace(chars[i].code)) {
                        lastSpace = i;
                    } else if (x > maxWidth && i > start) {
                        break;
                    }
                }
                if (i == paragraphEnd) {
                    lines.push_back(Measure(font, chars, start, paragraphEnd, baseSize));
                    start = paragraphEnd;
                } else if (lastSpace != std::string::npos && lastSpace > start) {
                    lines.push_back(Measure(font, chars, start, lastSpace, baseSize));
                    start = lastSpace + 1;
                } else {
                    // One word wider than the box: it overflows on a line of its own.
                    lines.push_back(Measure(font, chars, start, i, baseSize));
                    // Character i opens the next line. The i > start test above guarantees that
                    // this line holds at least one character, so the loop advances even in a very
                    // narrow box.
                    start = i;
                }
            } while (start < paragraphEnd);
        }
        // Tested after the line is pushed, so empty text yields one line and a trailing newline
        // adds a blank one.
        if (paragraphEnd >= chars.size()) break;
        paragraph = paragraphEnd + 1;
    }
    return lines;
}

}  // namespace

void TextLayout::Build(const std::string& text, const TextSettings& settings, const Rect& rect) {
    glyphs_.clear();
    font_ = settings.font;
    const Font& font = Font::Get(settings.font);
    // The white base colour is a placeholder: Emit uses the stored colour only for tagged
    // characters.
    const std::vector<StyledChar> chars = RichText::Parse(text, glm::vec4(1.0f), settings.fontSize, settings.richText);
    const std::vector<Line> lines = BreakLines(font, chars, settings.fontSize, settings.wrap, rect.size.x);
    lineCount_ = static_cast<int>(lines.size());

    float total = 0.0f, widest = 0.0f;
    for (const Line& line : lines) {
        total += font.lineHeight() * line.size * settings.lineSpacing;
        widest = std::max(widest, line.width);
    }
    blockSize_ = {widest, total};

    const float h = HorizontalFactor(settings.alignment);
    const float v = VerticalFactor(settings.alignment);
    // Top edge of the block, y up. In a rectangle 100 high starting at 0, a block of 40 with
    // factor 0.5 gives 0 + 40 + 30 = 70, leaving 30 above and below.
    float top = rect.min.y + total + (rect.size.y - total) * v;
    for (const Line& line : lines) {
        const float baseline = top - font.ascent() * line.size;
        float x = rect.min.x + (rect.size.x - line.width) * h;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Step step = StepOf(font, chars, line.begin, i);
            const StyledChar& c = chars[i];
            // Blanks get no glyph, but the pen still moves past them below.
            if (c.code != U'\r' && !IsSpace(c.code))
                glyphs_.push_back({c.code, {x + step.kern, baseline}, c.size, c.tagged, c.color});
            x += step.total();
        }
        top -= font.lineHeight() * line.size * settings.lineSpacing;
    }
}

glm::vec2 TextLayout::Measure(const std::string& text, const TextSettings& settings, float wrapWidth) {
    TextSettings s = settings;
    s.wrap = settings.wrap && wrapWidth > 0.0f;
    TextLayout layout;
    // The height can be 0 because it only affects placement, never the block size.
    layout.Build(text, s, Rect{{0.0f, 0.0f}, {s.wrap ? wrapWidth : 0.0f, 0.0f}});
    return layout.blockSize();
}

void TextLayout::Emit(const glm::mat4& toPixels, float pixelsPerUnit, const glm::vec4& color,
                      std::vector<UiQuad>& out) const {
    Font& font = Font::Get(font_);
    for (const PlacedGlyph& g : glyphs_) {
        // Only the baked image depends on this; the quad's extent below comes from the layout
        // size.
        const int bake = Font::BakeSize(g.size * pixelsPerUnit);
        const Font::Glyph& fg = font.GlyphAt(g.code, bake);
        if (fg.empty) continue;
        const glm::vec2 lo = g.pen + glm::vec2(fg.left, fg.top - fg.height) * g.size;
        const glm::vec2 hi = g.pen + glm::vec2(fg.left + fg.width, fg.top) * g.size;
        glm::vec2 pmin(std::numeric_limits<float>::max()), pmax(std::numeric_limits<float>::lowest());
        // All four corners are needed because a rotation can make any of them the extreme; the
        // quad is their upright bounding box.
        for (const glm::vec2& corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
            const glm::vec2 p(toPixels * glm::vec4(corner, 0.0f, 1.0f));
            pmin = glm::min(pmin, p);
            pmax = glm::max(pmax, p);
        }
        const Texture& atlas = font.Atlas(bake, fg.page);
        const float w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
        UiQuad q;
        q.min = pmin;
        q.max = pmax;
        // The larger atlas row comes first: row 32 with height 16 in an atlas 256 high gives
        // 0.1875, then 0.125.
        q.uv = {fg.atlasX / w, (fg.atlasY + fg.atlasH) / h, (fg.atlasX + fg.atlasW) / w, fg.atlasY / h};
        // A tag alpha of 0.5 under a text alpha of 0.5 draws at 0.25, so tagged words fade with
        // the rest.
        q.color = g.tagged ? glm::vec4(glm::vec3(g.tagColor), g.tagColor.a * color.a) : color;
        q.texture = &atlas;
        out.push_back(q);
    }
}

}  // namespace Engine
