#pragma once
// The smaller levels of a texture's mipmap chain, box-filtered on the CPU. The renderer
// uploads these itself instead of asking the driver to generate them: a software
// rasteriser generates mipmaps by drawing, and compiles the shaders for those draws
// first, which cost most of a start-up's GPU time.
#include <cstdint>
#include <vector>

namespace Engine {

class MipChain {
public:
    /// The next level of a w x h image of `channels` bytes a texel (4: RGBA8, 1: coverage):
    /// max(1, w/2) x max(1, h/2), each byte the rounded mean of the (up to) 2x2 it covers.
    /// `w`, `h` become its size.
    static void Halve(const std::vector<uint8_t>& image, int& w, int& h, std::vector<uint8_t>& out, int channels = 4);
};

}  // namespace Engine
