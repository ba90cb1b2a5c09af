#include "engine/render/TextureUpload.h"

#include "engine/platform/Gl.h"
#include "engine/render/MipChain.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

/// Level 0 from `image` (`channels` bytes a texel) and, with `mipmaps`, each next level
/// halved from the one before. Returns the bytes of all levels sent.
size_t SendLevels(const std::vector<uint8_t>& image, int w, int h, int channels, bool mipmaps) {
    const GLenum internal = channels == 1 ? GL_R8 : channels == 2 ? GL_RG8 : GL_RGBA8;
    const GLenum format = channels == 1 ? GL_RED : channels == 2 ? GL_RG : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, image.data());
    size_t bytes = size_t(w) * size_t(h) * size_t(channels);
    if (!mipmaps) return bytes;
    std::vector<uint8_t> scratch[2];
    const std::vector<uint8_t>* level = &image;
    for (int i = 1; w > 1 || h > 1; ++i) {
        MipChain::Halve(*level, w, h, scratch[i % 2], channels);
        level = &scratch[i % 2];
        glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, level->data());
        bytes += size_t(w) * size_t(h) * size_t(channels);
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

}  // namespace Engine
