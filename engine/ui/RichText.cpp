/*
 * Reads text with inline colour, size, bold and italic tags, and turns it into styled characters,
 * a visible length or a shortened string. Walk is the shared scanner: it tries ReadTag at each
 * position, keeps the stack of open tags, and otherwise decodes one character with DecodeOne.
 * Parse, VisibleLength and Truncate differ just in the callbacks they give it, so they agree on
 * what counts as a tag and what as a character.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace Engine {

namespace {

enum class TagKind { Color, Size, Bold, Italic };

/// A tag found at some position: what it opens or closes, and how many bytes it spans.
struct Tag {
    TagKind kind = TagKind::Color;
    bool closing = false;
    // Set for an opening colour tag; `size` likewise for an opening size tag.
    glm::vec4 color{1.0f};
    float size = 0.0f;
    // Counts both angle brackets, so adding it to the tag's position lands on the first byte after
    // it.
    size_t length = 0;
};

std::string Lower(std::string s) {
    // Taken as unsigned char because std::tolower is undefined for negative values, which UTF-8
    // bytes can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Unquote(std::string v) {
    // Two characters at least, so that a lone quote mark is not taken as both the opening and the
    // closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

/// Recognises a well-formed tag starting at `pos`; anything else is literal text.
bool ReadTag(const std::string& s, size_t pos, Tag& tag) {
    if (s[pos] != '<') return false;
    const size_t end = s.find('>', pos + 1);
    if (end == std::string::npos) return false;
    const std::string body = s.substr(pos + 1, end - pos - 1);
    const std::string lower = Lower(body);
    tag = Tag{};
    tag.length = end - pos + 1;
    if (lower == "/color") {
        tag.kind = TagKind::Color;
        tag.closing = true;
    } else if (lower == "/size") {
        tag.kind = TagKind::Size;
        tag.closing = true;
    } else if (lower == "b" || lower == "/b") {
        tag.kind = TagKind::Bold;
        tag.closing = lower[0] == '/';
    } else if (lower == "i" || lower == "/i") {
        tag.kind = TagKind::Italic;
        tag.closing = lower[0] == '/';
    } else if (lower.rfind("color=", 0) == 0) {
        tag.kind = TagKind::Color;
        if (!RichText::ParseColor(Unquote(body.substr(6)), tag.color)) return false;
    } else if (lower.rfind("size=", 0) == 0) {
        tag.kind = TagKind::Size;
        const std::string v = Unquote(body.substr(5));
        if (v.empty()) return false;
        char* stop = nullptr;
        const float size = std::strtof(v.c_str(), &stop);
        // The number must use up the whole value, so "12px" is refused. The negated comparison
        // turns away NaN along with zero and negative sizes.
        if (stop != v.c_str() + v.size() || !(size > 0.0f)) return false;
        tag.size = size;
    } else {
        return false;
    }
    return true;
}

/// Decodes one UTF-8 sequence at `pos`; advances `pos`.
char32_t DecodeOne(const std::string& s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // Needs `pos` inside the string; both callers loop while it is below the size.
    const unsigned char b0 = byte(pos);
    int extra = 0;
    char32_t code = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        code = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // The sequence runs past the end of the text. One byte is consumed as U+FFFD, and the bytes
    // left are decoded on their own.
    if (pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + i);
        // Not a continuation byte. Skipping just the lead byte keeps a valid character that
        // follows a broken sequence.
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC (the
        // euro sign).
        code = (code << 6) | (b & 0x3F);
    }
    pos += extra + 1;
    return code;
}

/// Walks a text tag by tag and character by character, keeping the style stacks.
/// `onChar(code, byteOffset, color, size, tagged)` is called for each visible character.
template <class OnChar, class OnTag>
void Walk(const std::string& text, bool rich, OnChar&& onChar, OnTag&& onTag) {
    std::vector<TagKind> open;  // innermost last
    size_t pos = 0;
    while (pos < text.size()) {
        Tag tag;
        if (rich && ReadTag(text, pos, tag)) {
            if (!tag.closing) {
                open.push_back(tag.kind);
                // Called after the stack has changed, so `open` shows the state that holds for the
                // text behind the tag.
                onTag(tag, pos, open);
                pos += tag.length;
                continue;
            }
            // Finds the innermost open tag of the same kind, not just the last one opened: in
            // "<b><i>x</b>" the bold closes and the italic stays open.
            const auto it = std::find(open.rbegin(), open.rend(), tag.kind);
            if (it != open.rend()) {
                // base() of a reverse iterator points one past its element, so stepping on once
                // first gives the forward iterator to the element itself.
                open.erase(std::next(it).base());
                onTag(tag, pos, open);
                pos += tag.length;
                continue;
            }
            // A closing tag with nothing open is shown as it is written.
        }
        const size_t at = pos;
        const char32_t code = DecodeOne(text, pos);
        // The arguments are the code, the offset of its first byte and the offset just past its
        // last. For text that is not a tag this consumes the '<' alone, and scanning resumes at
        // the next byte.
        onChar(code, at, pos);
    }
}

const char* CloserOf(TagKind kind) {
    switch (kind) {
        case TagKind::Color: return "</color>";
        case TagKind::Size: return "</size>";
        case TagKind::Bold: return "</b>";
        case TagKind::Italic: return "</i>";
    }
    return "";
}

}  // namespace

std::vector<StyledChar> RichText::Parse(const std::string& text, const glm::vec4& baseColor, float baseSize,
                                        bool rich) {
    std::vector<StyledChar> out;
    // An upper bound, as each character takes at least one byte.
    out.reserve(text.size());
    std::vector<glm::vec4> colors;
    std::vector<float> sizes;
    Walk(
        text, rich,
        [&](char32_t code, size_t, size_t) {
            StyledChar c;
            c.code = code;
            // Concerns colour tags alone; a size tag does not set it.
            c.tagged = !colors.empty();
            c.color = colors.empty() ? baseColor : colors.back();
            c.size = sizes.empty() ? baseSize : sizes.back();
            out.push_back(c);
        },
        [&](const Tag& tag, size_t, const std::vector<TagKind>&) {
            if (tag.kind == TagKind::Color) {
                // Never pops an empty stack: Walk reports a closing tag only when one of its kind
                // is open, and each opening one was pushed here. Bold and italic tags are dropped
                // from the output without changing the characters.
                if (tag.closing) colors.pop_back();
                else colors.push_back(tag.color);
            } else if (tag.kind == TagKind::Size) {
                if (tag.closing) sizes.pop_back();
                else sizes.push_back(tag.size);
            }
        });
    return out;
}

size_t RichText::VisibleLength(const std::string& text) {
    size_t count = 0;
    Walk(text, true, [&](char32_t, size_t, size_t) { ++count; }, [](const Tag&, size_t, const std::vector<TagKind>&) {});
    return count;
}

std::string RichText::Truncate(const std::string& text, size_t count) {
    // Handled first because `seen` is at least 1 when compared, so a count of 0 would never match
    // and the full text would come back.
    if (count == 0) return {};
    size_t seen = 0;
    size_t cut = std::string::npos;
    std::vector<TagKind> openAtCut;
    std::vector<TagKind> openNow;
    Walk(
        text, true,
        [&](char32_t, size_t, size_t after) {
            // Walk cannot be stopped early, so what follows the cut is ignored.
            if (cut != std::string::npos) return;
            if (++seen == count) {
                cut = after;
                openAtCut = openNow;
            }
        },
        [&](const Tag&, size_t, const std::vector<TagKind>& open) {
            if (cut == std::string::npos) openNow = open;
        });
    // The text has fewer than `count` visible characters and is returned as it is.
    if (cut == std::string::npos) return text;
    std::string out = text.substr(0, cut);
    // Closes innermost first to keep the nesting: "<b><i>abc</i></b>" cut at 2 gives
    // "<b><i>ab</i></b>".
    for (auto it = openAtCut.rbegin(); it != openAtCut.rend(); ++it) out += CloserOf(*it);
    return out;
}

// Takes a colour name in any case, or '#' with 3, 4, 6 or 8 hex digits. `out` is written only when
// the result is true.
bool RichText::ParseColor(const std::string& value, glm::vec4& out) {
    static const std::vector<std::pair<const char*, glm::vec4>> names{
        {"black", {0, 0, 0, 1}},        {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"cyan", {0, 1, 1, 1}},       {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},      {"fuchsia", {1, 0, 1, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},   {"purple", {0.5f, 0, 0.5f, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"navy", {0, 0, 0.5f, 1}},  {"teal", {0, 0.5f, 0.5f, 1}},
        {"olive", {0.5f, 0.5f, 0, 1}},  {"maroon", {0.5f, 0, 0, 1}},     {"silver", {0.75f, 0.75f, 0.75f, 1}},
    };
    if (value.empty()) return false;
    if (value[0] != '#') {
        const std::string lower = Lower(value);
        for (const auto& [name, color] : names) {
            if (lower == name) {
                out = color;
                return true;
            }
        }
        return false;
    }
    const std::string hex = value.substr(1);
    // Checked before std::stoi, which would throw on a character that is not a hex digit.
    if (!std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) return false;
    const auto nibble = [&](size_t i) { return static_cast<float>(std::stoi(hex.substr(i, 1), nullptr, 16)); };
    const auto octet = [&](size_t i) { return static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)); };
    switch (hex.size()) {
        case 3:
        case 4:
            // Times 17 repeats the digit, so F becomes 255 and 8 becomes 136 (0x88). With three
            // digits alpha is 1.
            for (size_t i = 0; i < 4; ++i) out[static_cast<int>(i)] = i < hex.size() ? nibble(i) * 17.0f / 255.0f : 1.0f;
            return true;
        case 6:
        case 8:
            // With six digits, i = 3 gives 6 < 6, which is false, so alpha is 1.
            for (size_t i = 0; i < 4; ++i) out[static_cast<int>(i)] = i * 2 < hex.size() ? octet(i * 2) / 255.0f : 1.0f;
            return true;
        default: return false;
    }
}

// Tags are not interpreted here; their characters are decoded like the rest.
std::u32string RichText::DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) out.push_back(DecodeOne(text, pos));
    return out;
}

}  // namespace Engine
