#pragma once
// How a Texture's image goes to the GPU: level 0 and, when sampled with mipmaps, the rest
// of the chain made on the CPU (see MipChain). An image that is white with only its alpha
// varying (Texture::coverage: font atlas pages) goes up as one channel read through a
// swizzle as white + alpha, a quarter of the driver's memory, where the platform's GL
// samples through swizzles; elsewhere as RGBA8 like any other. Only the renderer calls this,
// with its context current.
namespace Engine {

class Texture;

class TextureUpload {
public:
    /// Defines every level of the bound GL_TEXTURE_2D from `texture` (level 0 only without
    /// `mipmaps`).
    static void Send(const Texture& texture, bool mipmaps);
    /// Whether `texture` goes up as one channel on this platform.
    static bool AsCoverage(const Texture& texture);
};

}  // namespace Engine
