#pragma once
// How a Texture's image goes to the GPU: level 0 and, when sampled with mipmaps, the rest
// of the chain made on the CPU (see MipChain). Where the platform's GL samples through
// channel swizzles, an image whose colour carries less than RGBA goes up in fewer channels
// read back as the same RGBA: white with only alpha varying (font pages, Texture::coverage;
// white shapes) as one byte a texel, grey with alpha as two. The driver keeps a quarter or
// half the memory, and what a shader samples is the same. Only the renderer calls Send, with
// its context current.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class Texture;

class TextureUpload {
public:
    /// Defines every level of the bound GL_TEXTURE_2D from `texture` (level 0 only without
    /// `mipmaps`); returns the bytes the GPU now holds for it.
    static size_t Send(const Texture& texture, bool mipmaps);
    /// Whether SendChanged can refresh a copy Send made of `texture`: its form on the GPU
    /// does not depend on what its pixels hold (coverage, or RGBA where nothing is packed).
    static bool CanSendChanged(const Texture& texture);
    /// Refreshes, in every level Send defined, only what the texture's changed area
    /// (Texture::changedX0 ...) reaches; the bound GL_TEXTURE_2D must hold a copy Send made
    /// of it at the same size. Returns the bytes sent.
    static size_t SendChanged(const Texture& texture, bool mipmaps);

    /// Bytes a texel of `rgba` needs without changing what it reads as: 1 when every texel
    /// is white (only alpha varies), 2 when every texel is grey (R = G = B), else 4.
    static int ChannelsFor(const std::vector<uint8_t>& rgba);
    /// `rgba` in `channels` bytes a texel (see ChannelsFor): alpha; grey, alpha; or as it is.
    static std::vector<uint8_t> Packed(const std::vector<uint8_t>& rgba, int channels);
};

}  // namespace Engine
