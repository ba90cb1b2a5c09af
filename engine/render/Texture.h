#pragma once
// A CPU-side RGBA8 image: sprites, font atlases, material textures. Loaded textures are
// owned by a process-wide cache keyed by asset path; textures made from pixels are owned
// by whoever made them. The renderer uploads (and re-uploads) the GL copy lazily, keyed
// by `version`, so everything here works without a GL context.
//
// A PNG is checked whole when it is loaded (signature, header, every chunk present with
// its checksum, the size limit), so a broken file fails there, but its pixels are decoded
// only when first read: a run without a window never decodes any. Once uploaded, the
// renderer drops the decoded copy of a loaded image (the GPU has its own); reading the
// pixels again decodes them again.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TexturePixels.h"

namespace Engine {

class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    /// Loads a PNG (or any format stb_image reads) under Application::assetsPath(), cached by path.
    /// Throws MissingKeyError naming the path when the file is missing or unreadable, and
    /// ContentError when the path leaves the assets folder.
    static const Texture& Load(const std::string& relPath);
    /// Loads from an absolute or working-directory path, uncached; errors name it as `shownAs`
    /// (the path inside the assets folder) when given.
    static std::unique_ptr<Texture> LoadFile(const std::filesystem::path& path, const std::string& shownAs = {});
    /// Makes a texture from RGBA8 pixels (width*height*4 bytes); throws InvalidArgumentError on a size mismatch.
    static std::unique_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> pixels,
                                               std::string name = "pixels");
    /// A 1x1 opaque white texture shared by untextured draws.
    static const Texture& White();
    /// Drops every cached loaded texture (tests, asset reloads).
    static void ClearCache();
    /// Decodes every cached loaded texture not decoded yet, so an image whose compressed
    /// data is broken fails now (content checks): ContentError naming the file, as a
    /// first read of such pixels throws.
    static void DecodeAllLoaded();

    /// Width in pixels.
    int width = 0;
    /// Height in pixels.
    int height = 0;
    /// RGBA8, row 0 is the top row of the image as stored in the file.
    TexturePixels pixels;
    /// For an image that is white with only its alpha varying (font atlas pages): that
    /// alpha, one byte a texel in the order of `pixels`, which must read as white with it.
    /// The GPU copy is then made from these bytes (a quarter of the memory) and `pixels` is
    /// not read to upload. SetPixels clears it.
    std::shared_ptr<const std::vector<uint8_t>> coverage;
    /// Bumped by MarkChanged(); the renderer re-uploads when it differs from what it last sent.
    uint64_t version = 1;
    /// Asset path or a label, for messages.
    std::string name;
    /// Linear filtering with mipmaps (true) or nearest (false) when sampled.
    bool linearFilter = true;
    /// Tiles beyond 0..1 (ground textures) instead of clamping to the edge (sprites, fonts).
    bool repeat = false;

    /// Call after editing pixels/width/height so the GPU copy is refreshed.
    void MarkChanged() {
        ++version;
        changedWhole = true;
    }
    /// Call after editing only the w x h pixels at (x, y), the size unchanged: a GPU copy
    /// made before is then refreshed in that part alone (a glyph added to a font page sends
    /// its box, not the page).
    void MarkChanged(int x, int y, int w, int h);
    /// Replaces the whole image and bumps the version.
    void SetPixels(int w, int h, std::vector<uint8_t> rgba);
    /// RGBA of one pixel (x from the left, y from the top row).
    uint32_t PixelAt(int x, int y) const;
    /// Whether any pixel is not fully opaque (such textures are drawn blended).
    bool hasAlpha() const;

    /// GL name, the version it holds and the context generation it belongs to; only the
    /// renderer touches these.
    mutable unsigned glName = 0;
    mutable uint64_t glVersion = 0;
    mutable uint64_t glContext = 0;
    /// What changed since the renderer last sent the image: all of it, or the pixels from
    /// (changedX0, changedY0) up to, not including, (changedX1, changedY1). The renderer
    /// resets these when it sends.
    mutable bool changedWhole = true;
    mutable int changedX0 = 0, changedY0 = 0, changedX1 = 0, changedY1 = 0;

private:
    mutable uint64_t alphaScanVersion_ = 0;
    mutable bool hasAlpha_ = false;
};

}  // namespace Engine
