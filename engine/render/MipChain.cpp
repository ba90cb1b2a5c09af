/*
 * Makes one mipmap level from the one before it by averaging blocks of texels; callers repeat it
 * with the updated size.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace Engine {

void MipChain::Halve(const std::vector<uint8_t>& image, int& w, int& h, std::vector<uint8_t>& out, int channels) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    const auto n = static_cast<size_t>(channels);
    // `out` must not be `image`, which is still to be read.
    out.resize(static_cast<size_t>(nw) * nh * n);
    const size_t row = static_cast<size_t>(w) * n;
    for (int y = 0; y < nh; ++y) {
        const uint8_t* top = image.data() + static_cast<size_t>(std::min(2 * y, h - 1)) * row;
        const uint8_t* bottom = image.data() + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * row;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * nw * n;
        for (int x = 0; x < nw; ++x) {
            const size_t left = static_cast<size_t>(2 * x) * n;
            // The clamp matters when a side is 1: the single column counts twice.
            const size_t right = static_cast<size_t>(std::min(2 * x + 1, w - 1)) * n;
            for (size_t c = 0; c < n; ++c) {
                const unsigned sum = top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c];
                // Adding 2 rounds to nearest: a sum of 43 gives 11, not 10.
                dst[static_cast<size_t>(x) * n + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    w = nw;
    h = nh;
}

}  // namespace Engine
