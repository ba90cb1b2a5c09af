#include "engine/render/TextureUpload.h"

#include <algorithm>

#include "engine/platform/Gl.h"
#include "engine/render/MipChain.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

/// The texels from (x0, y0) up to (x1, y1) of one level: all of it, or a changed part.
struct Area {
    int x0, y0, x1, y1;
};

/// Sends `area` of `image` (w x h, `channels` bytes a texel) into `level`: a whole level
/// is defined anew, a part is copied together first and replaced (unpack row lengths are
/// not honoured the same way by every GL we run on). Returns the bytes sent.
size_t SendArea(const std::vector<uint8_t>& image, int w, int h, int channels, int level, const Area& area, bool whole,
                std::vector<uint8_t>& part) {
    const GLenum internal = channels == 1 ? GL_R8 : channels == 2 ? GL_RG8 : GL_RGBA8;
    const GLenum format = channels == 1 ? GL_RED : channels == 2 ? GL_RG : GL_RGBA;
    if (whole) {
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, image.data());
        return size_t(w) * size_t(h) * size_t(channels);
    }
    if (area.x0 >= area.x1 || area.y0 >= area.y1) return 0;
    const auto n = static_cast<size_t>(channels);
    const size_t row = static_cast<size_t>(area.x1 - area.x0) * n;
    part.resize(row * static_cast<size_t>(area.y1 - area.y0));
    for (int y = area.y0; y < area.y1; ++y)
        std::copy_n(image.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(area.x0)) * n,
                    row, part.data() + static_cast<size_t>(y - area.y0) * row);
    glTexSubImage2D(GL_TEXTURE_2D, level, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0, format,
                    GL_UNSIGNED_BYTE, part.data());
    return part.size();
}

/// Level 0 from `image` (`channels` bytes a texel) and, with `mipmaps`, each next level
/// halved from the one before: every level whole, or (`changed`) only where the changed
/// area of level 0 reaches it. A texel of the next level is the mean of the 2 x 2 at twice
/// its place, so the area halves, rounded outwards; the smaller levels are still made
/// whole on the CPU (a font page is small). Returns the bytes of all levels sent.
size_t SendLevels(const std::vector<uint8_t>& image, int w, int h, int channels, bool mipmaps,
                  const Area* changed = nullptr) {
    Area area = changed ? *changed : Area{0, 0, w, h};
    if (area.x0 >= area.x1 || area.y0 >= area.y1) return 0;
    std::vector<uint8_t> part;
    size_t bytes = SendArea(image, w, h, channels, 0, area, !changed, part);
    if (!mipmaps) return bytes;
    std::vector<uint8_t> scratch[2];
    const std::vector<uint8_t>* level = &image;
    for (int i = 1; w > 1 || h > 1; ++i) {
        MipChain::Halve(*level, w, h, scratch[i % 2], channels);
        level = &scratch[i % 2];
        area = {area.x0 / 2, area.y0 / 2, std::min(w, (area.x1 + 1) / 2), std::min(h, (area.y1 + 1) / 2)};
        bytes += SendArea(*level, w, h, channels, i, area, !changed, part);
    }
    return bytes;
}

/// What the shader reads from the stored channels: white + alpha, grey + alpha, or RGBA.
void Swizzle(int channels) {
    const GLint one[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    const GLint grey[] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
    const GLint rgba[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    const GLint* s = channels == 1 ? one : channels == 2 ? grey : rgba;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, s[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, s[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, s[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, s[3]);
}

}  // namespace

int TextureUpload::ChannelsFor(const std::vector<uint8_t>& rgba) {
    bool white = true;
    // Alpha is not compared: a texel of (200, 200, 200, 90) is grey, giving 2.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] != rgba[i + 1] || rgba[i] != rgba[i + 2]) return 4;
        white = white && rgba[i] == 255;
    }
    return white ? 1 : 2;
}

std::vector<uint8_t> TextureUpload::Packed(const std::vector<uint8_t>& rgba, int channels) {
    if (channels == 4) return rgba;
    std::vector<uint8_t> out;
    out.reserve(rgba.size() / 4 * static_cast<size_t>(channels));
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (channels == 2) out.push_back(rgba[i]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}

size_t TextureUpload::Send(const Texture& texture, bool mipmaps) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const size_t texels = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height);
    if (!kGlTextureSwizzle) {
        return SendLevels(texture.pixels.bytes(), texture.width, texture.height, 4, mipmaps);
    }
    if (texture.coverage && texture.coverage->size() == texels) {
        const size_t bytes = SendLevels(*texture.coverage, texture.width, texture.height, 1, mipmaps);
        Swizzle(1);
        return bytes;
    }
    const std::vector<uint8_t>& rgba = texture.pixels.bytes();
    const int channels = ChannelsFor(rgba);
    const size_t bytes = channels == 4 ? SendLevels(rgba, texture.width, texture.height, 4, mipmaps)
                                       : SendLevels(Packed(rgba, channels), texture.width, texture.height, channels, mipmaps);
    Swizzle(channels);
    return bytes;
}

bool TextureUpload::CanSendChanged(const Texture& texture) {
    const size_t texels = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height);
    return !kGlTextureSwizzle || (texture.coverage && texture.coverage->size() == texels);
}

size_t TextureUpload::SendChanged(const Texture& texture, bool mipmaps) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool coverage = kGlTextureSwizzle;  // CanSendChanged holds
    const Area changed{texture.changedX0, texture.changedY0, texture.changedX1, texture.changedY1};
    return SendLevels(coverage ? *texture.coverage : texture.pixels.bytes(), texture.width, texture.height,
                      coverage ? 1 : 4, mipmaps, &changed);
}

}  // namespace Engine
