#include "engine/render/TextureUpload.h"

#include <cstdint>
#include <vector>

#include "engine/platform/Gl.h"
#include "engine/render/MipChain.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

/// Level 0 from `image` (`channels` bytes a texel) and, with `mipmaps`, each next level
/// halved from the one before.
void SendLevels(const std::vector<uint8_t>& image, int w, int h, int channels, bool mipmaps) {
    const GLenum internal = channels == 1 ? GL_R8 : GL_RGBA8;
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, image.data());
    if (!mipmaps) return;
    std::vector<uint8_t> scratch[2];
    const std::vector<uint8_t>* level = &image;
    for (int i = 1; w > 1 || h > 1; ++i) {
        MipChain::Halve(*level, w, h, scratch[i % 2], channels);
        level = &scratch[i % 2];
        glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, level->data());
    }
}

void Swizzle(GLint r, GLint g, GLint b, GLint a) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, r);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, g);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, b);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, a);
}

}  // namespace

bool TextureUpload::AsCoverage(const Texture& texture) {
    return kGlTextureSwizzle && texture.coverage &&
           texture.coverage->size() == static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height);
}

void TextureUpload::Send(const Texture& texture, bool mipmaps) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (AsCoverage(texture)) {
        SendLevels(*texture.coverage, texture.width, texture.height, 1, mipmaps);
        Swizzle(GL_ONE, GL_ONE, GL_ONE, GL_RED);
        return;
    }
    SendLevels(texture.pixels.bytes(), texture.width, texture.height, 4, mipmaps);
    if (kGlTextureSwizzle) Swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
}

}  // namespace Engine
