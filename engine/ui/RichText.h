#pragma once
// Splits a text into styled characters, honouring the markup that texts and labels
// accept: <color=#rrggbb>..</color> (also #rgb, #rrggbbaa and a few colour names),
// <size=40>..</size>, and <b>/<i> (accepted and dropped: the font is already bold).
// A tag that does not parse, or a closing tag with nothing open, stays as literal text.
// Stateless; used by Text, the immediate-mode labels and the typing tweens.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// One visible character (or line break) with the style in force where it stands.
struct StyledChar {
    char32_t code = 0;
    /// Colour from the innermost <color> tag, or the base colour.
    glm::vec4 color{1.0f};
    /// Size from the innermost <size> tag, or the base size.
    float size = 0.0f;
    /// True when a <color> tag set `color`.
    bool tagged = false;
};

class RichText {
public:
    /// Decodes `text` (UTF-8) into characters; with `rich` false every byte sequence is literal.
    static std::vector<StyledChar> Parse(const std::string& text, const glm::vec4& baseColor, float baseSize,
                                         bool rich = true);
    /// Number of visible characters (tags excluded, line breaks included).
    static size_t VisibleLength(const std::string& text);
    /// The first `count` visible characters of `text` with their markup, every tag still
    /// open at the cut closed again, so a half-typed text renders with its final colours.
    static std::string Truncate(const std::string& text, size_t count);
    /// Parses "#rgb", "#rrggbb", "#rrggbbaa" or a colour name; false when it is none of these.
    static bool ParseColor(const std::string& value, glm::vec4& out);
    /// Decodes UTF-8; malformed bytes come out as U+FFFD.
    static std::u32string DecodeUtf8(const std::string& text);
};

}  // namespace Engine
