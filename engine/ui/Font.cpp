#include "engine/ui/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/assets/AssetFiles.h"
#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/SystemFont.h"

// Compiled privately here: static linkage keeps it from clashing with any other user.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Engine {

namespace {

constexpr int kPadding = 1;
constexpr int kMaxPages = 8;

/// Side of an atlas page: room for a few dozen glyphs of the size (six rows of about ten),
/// what a screen's texts use; a size that needs more gets another page. Every page is
/// kept on the GPU (its coverage on the CPU too), so a page much bigger than its glyphs is memory lost.
int PageSide(int bakeSize) {
    int side = 256;
    while (side < bakeSize * 6 && side < 2048) side *= 2;
    return side;
}

/// Height of a size's first page: a band of two rows or so of its tallest glyphs, as wide
/// as a full page. Most sizes show a word or two (a score, a button's caption) and never
/// fill more; the pages after it are square.
int FirstPageHeight(int bakeSize, int side) {
    int height = 32;
    while (height < bakeSize * 2 && height < side) height *= 2;
    return height;
}

/// A page's pixels made from its glyph coverage when read: white, with the coverage as
/// alpha. Only the coverage stays on the CPU (a quarter of the bytes), and the GPU copy is
/// made from it (Texture::coverage); where it cannot be, the renderer drops the RGBA copy
/// once uploaded, and a new glyph makes it anew.
TexturePixels PagePixels(std::shared_ptr<const std::vector<uint8_t>> coverage) {
    const size_t size = coverage->size() * 4;
    return TexturePixels::Deferred(
        [coverage] {
            std::vector<uint8_t> rgba(coverage->size() * 4, 255);
            for (size_t i = 0; i < coverage->size(); ++i) rgba[i * 4 + 3] = (*coverage)[i];
            return rgba;
        },
        size);
}

std::unique_ptr<Texture> NewPage(int side, int height, const std::string& name,
                                 std::shared_ptr<std::vector<uint8_t>>& coverage) {
    coverage = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(side) * static_cast<size_t>(height), 0);
    auto page = Texture::FromPixels(1, 1, {255, 255, 255, 0}, name);
    page->width = side;
    page->height = height;
    page->pixels = PagePixels(coverage);
    page->coverage = coverage;  // what the GPU copy is made from
    page->MarkChanged();
    return page;
}

std::map<std::string, std::unique_ptr<Font>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> cache;
    return cache;
}

/// The default font as last found, and the assets folder it was found for: every text
/// drawn asks for it, and finding it looks at the disk.
struct DefaultFont {
    std::filesystem::path assets;
    Font* font = nullptr;
};

DefaultFont& Default() {
    static DefaultFont found;
    return found;
}

/// How a font file is named in messages: by its path inside the assets folder when it is
/// one of the content's (as every other content file is named), else as it is.
std::string ShownName(const std::string& path) {
    if (Application::assetsPath().empty()) return path;
    const std::filesystem::path inside =
        std::filesystem::path(path).lexically_normal().lexically_relative(std::filesystem::absolute(Application::assetsPath()).lexically_normal());
    return inside.empty() || *inside.begin() == ".." ? path : inside.generic_string();
}

// The bytes of the engine's own system font, or of a content font, which must sit inside
// the assets folder like every other file content names.
std::vector<unsigned char> ReadFontFile(const std::string& path, std::string& shownName) {
    if (path.empty() || path == Font::DefaultPath()) {
        shownName = ShownName(Font::DefaultPath());
        std::ifstream in(Font::DefaultPath(), std::ios::binary);
        if (!in) throw MissingKeyError(shownName + ": font file not found");
        // In one read: a system font is most of a megabyte, and reading it a character at
        // a time was a few milliseconds of the start-up.
        std::vector<unsigned char> bytes;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(Font::DefaultPath(), ec);
        if (!ec) bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        // A file that grew since it was measured: the rest as it comes.
        for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) bytes.push_back(static_cast<unsigned char>(c));
        return bytes;
    }
    shownName = path;
    std::string text;
    try {
        text = AssetFiles::ReadText(Application::assetsPath(), path);
    } catch (const ContentError& e) {
        throw MissingKeyError(std::string("Font file not usable: ") + e.what());
    }
    return {text.begin(), text.end()};
}

}  // namespace

constexpr const char* kShippedFont = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* kFontPattern = "DejaVu Sans:bold";

std::string Font::DefaultPath() {
    std::error_code ec;
    if (!Application::assetsPath().empty()) {
        const std::filesystem::path shipped = Application::assetsPath() / kShippedFont;
        if (std::filesystem::is_regular_file(shipped, ec)) return shipped.string();
    }
    // Asked once: the answer does not change while the game runs.
    static const std::string matched = FindSystemFont(kFontPattern);
    if (matched.empty())
        throw MissingKeyError(std::string("No font: neither ") + kShippedFont + " in the assets nor a match for '" +
                              kFontPattern + "' from fontconfig");
    return matched;
}

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitScale = 0;  // font units to one unit of font size (em)
    mutable std::unordered_map<std::uint64_t, float> kerning;
};

struct Font::SizeAtlas {
    std::vector<std::unique_ptr<Texture>> pages;
    std::vector<std::shared_ptr<std::vector<uint8_t>>> coverage;  // one per page, side wide
    int side = 256;
    int penX = kPadding, penY = kPadding, rowHeight = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
};

Font& Font::Get(const std::string& path) {
    if (path.empty()) {
        DefaultFont& found = Default();
        if (found.font && found.assets == Application::assetsPath()) return *found.font;
        Font& font = Get(DefaultPath());
        found = {Application::assetsPath(), &font};
        return font;
    }
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, std::make_unique<Font>(path)).first;
    return *it->second;
}

void Font::ClearCache() {
    Cache().clear();
    Default() = {};
}

Font::Font(const std::string& path) : path_(path), impl_(std::make_unique<Impl>()) {
    std::string file;
    impl_->data = ReadFontFile(path, file);
    const int offset = impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset))
        throw ContentError(file + ": not a readable TrueType font");
    impl_->unitScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * impl_->unitScale;
    descent_ = static_cast<float>(descent) * impl_->unitScale;
    lineGap_ = static_cast<float>(gap) * impl_->unitScale;
}

Font::~Font() = default;

int Font::GlyphIndex(char32_t code) const {
    auto it = glyphIndex_.find(code);
    if (it != glyphIndex_.end()) return it->second;
    int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(code));
    // Characters the font lacks show as a question mark rather than vanish.
    if (index == 0 && code != U'?') index = stbtt_FindGlyphIndex(&impl_->info, '?');
    glyphIndex_.emplace(code, index);
    return index;
}

float Font::Advance(char32_t code) const {
    auto it = advance_.find(code);
    if (it != advance_.end()) return it->second;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, GlyphIndex(code), &advance, &bearing);
    const float value = static_cast<float>(advance) * impl_->unitScale;
    advance_.emplace(code, value);
    return value;
}

float Font::Kerning(char32_t left, char32_t right) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = impl_->kerning.find(key);
    if (it != impl_->kerning.end()) return it->second;
    const float value =
        static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, GlyphIndex(left), GlyphIndex(right))) *
        impl_->unitScale;
    impl_->kerning.emplace(key, value);
    return value;
}

int Font::BakeSize(float pixels) {
    static constexpr std::array<int, 25> ladder{8,  10, 12, 14, 16, 18,  20,  24,  28,  32,  36,  40, 48,
                                                56, 64, 72, 80, 96, 112, 128, 144, 160, 192, 224, 256};
    for (int size : ladder) {
        if (static_cast<float>(size) >= pixels) return size;
    }
    return ladder.back();
}

Font::SizeAtlas& Font::AtlasFor(int bakeSize) {
    auto it = atlases_.find(bakeSize);
    if (it != atlases_.end()) return *it->second;
    auto atlas = std::make_unique<SizeAtlas>();
    atlas->side = PageSide(bakeSize);
    atlas->coverage.emplace_back();
    atlas->pages.push_back(NewPage(atlas->side, FirstPageHeight(bakeSize, atlas->side),
                                   path_ + "@" + std::to_string(bakeSize) + "#0", atlas->coverage.back()));
    return *atlases_.emplace(bakeSize, std::move(atlas)).first->second;
}

const Texture& Font::Atlas(int bakeSize, int page) {
    SizeAtlas& atlas = AtlasFor(bakeSize);
    if (page < 0 || page >= static_cast<int>(atlas.pages.size()))
        throw OutOfRangeError("Font " + path_ + " has no atlas page " + std::to_string(page) + " at " +
                              std::to_string(bakeSize) + " px");
    return *atlas.pages[static_cast<size_t>(page)];
}

const Font::Glyph& Font::GlyphAt(char32_t code, int bakeSize) {
    SizeAtlas& atlas = AtlasFor(bakeSize);
    auto found = atlas.glyphs.find(code);
    if (found != atlas.glyphs.end()) return found->second;

    Glyph glyph;
    const int index = GlyphIndex(code);
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(bakeSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    const int side = atlas.side;
    if (!stbtt_IsGlyphEmpty(&impl_->info, index) && w > 0 && h > 0 && w + 2 * kPadding <= side &&
        h + 2 * kPadding <= side) {
        if (atlas.penX + w + kPadding > side) {
            atlas.penX = kPadding;
            atlas.penY += atlas.rowHeight + kPadding;
            atlas.rowHeight = 0;
        }
        if (atlas.penY + h + kPadding > atlas.pages.back()->height &&
            static_cast<int>(atlas.pages.size()) < kMaxPages) {
            atlas.coverage.emplace_back();
            atlas.pages.push_back(NewPage(side, side, path_ + "@" + std::to_string(bakeSize) + "#" +
                                                          std::to_string(atlas.pages.size()), atlas.coverage.back()));
            atlas.penX = atlas.penY = kPadding;
            atlas.rowHeight = 0;
        }
        if (atlas.penY + h + kPadding > atlas.pages.back()->height) {
            spdlog::warn("Font atlas of {} at {} px is full; U+{:04X} is not drawn", path_, bakeSize,
                         static_cast<unsigned>(code));
        } else {
            Texture& tex = *atlas.pages.back();
            std::vector<uint8_t>& page = *atlas.coverage.back();
            stbtt_MakeGlyphBitmap(&impl_->info, &page[static_cast<size_t>(atlas.penY) * side + atlas.penX], w, h, side,
                                  scale, scale, index);
            tex.pixels = PagePixels(atlas.coverage.back());
            tex.MarkChanged(atlas.penX, atlas.penY, w, h);
            glyph.page = static_cast<int>(atlas.pages.size()) - 1;
            glyph.atlasX = atlas.penX;
            glyph.atlasY = atlas.penY;
            glyph.atlasW = w;
            glyph.atlasH = h;
            const float unit = 1.0f / static_cast<float>(bakeSize);
            glyph.left = static_cast<float>(x0) * unit;
            glyph.top = static_cast<float>(-y0) * unit;
            glyph.width = static_cast<float>(w) * unit;
            glyph.height = static_cast<float>(h) * unit;
            glyph.empty = false;
            atlas.penX += w + kPadding;
            atlas.rowHeight = std::max(atlas.rowHeight, h);
        }
    }
    return atlas.glyphs.emplace(code, glyph).first->second;
}

}  // namespace Engine
