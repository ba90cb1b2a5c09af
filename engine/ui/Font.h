#pragma once
// A TrueType font read with stb_truetype, and the glyph atlases it bakes on demand: pages
// per quantised pixel size, the first a short band, the next ones square (a page never
// changes size, so texture coordinates handed out stay valid). Fonts are cached for the
// process by path and own their atlases; texts and labels only borrow them. Metrics are
// given per unit of font size (multiply by the size), so layout does not depend on the
// size glyphs are baked at.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace Engine {

class Font {
public:
    /// One glyph of one baked size: where it is in the atlas, and its box per unit of
    /// font size relative to the pen on the baseline (y up).
    struct Glyph {
        int page = 0;                                       ///< atlas page (see Atlas)
        int atlasX = 0, atlasY = 0, atlasW = 0, atlasH = 0;  ///< pixels, rows from the top
        float left = 0, top = 0, width = 0, height = 0;     ///< per unit of font size
        bool empty = true;                                  ///< nothing to draw (space)
    };

    /// The default font: DejaVu Sans Bold shipped with the assets (fonts/), else the
    /// best match fontconfig finds for it. Throws MissingKeyError when neither exists.
    static std::string DefaultPath();

    /// The font at `path` inside the assets folder (empty, or DefaultPath, means the
    /// system default), loaded once. Throws MissingKeyError naming the path when it cannot
    /// be read or leaves the assets folder.
    static Font& Get(const std::string& path = {});
    /// Drops every loaded font and its atlases (tests). Quads built before are invalid.
    static void ClearCache();

    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

    // Metrics per unit of font size
    float ascent() const { return ascent_; }
    /// Negative: below the baseline.
    float descent() const { return descent_; }
    /// Distance between two baselines.
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    float Advance(char32_t code) const;
    float Kerning(char32_t left, char32_t right) const;

    // Baking
    /// The baked size used for glyphs shown `pixels` tall: the next size up on a fixed
    /// ladder, so animated scales reuse a handful of atlases.
    static int BakeSize(float pixels);
    /// The glyph at a baked size (see BakeSize), baking it into the atlas if needed.
    const Glyph& GlyphAt(char32_t code, int bakeSize);
    /// One atlas page of a baked size (white, coverage in alpha). Pages are added as
    /// glyphs fill them; throws OutOfRangeError for a page that does not exist.
    const Texture& Atlas(int bakeSize, int page = 0);

private:
    struct Impl;
    struct SizeAtlas;
    SizeAtlas& AtlasFor(int bakeSize);
    int GlyphIndex(char32_t code) const;

    std::string path_;
    std::unique_ptr<Impl> impl_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<int, std::unique_ptr<SizeAtlas>> atlases_;
    mutable std::unordered_map<char32_t, int> glyphIndex_;
    mutable std::unordered_map<char32_t, float> advance_;
};

}  // namespace Engine
