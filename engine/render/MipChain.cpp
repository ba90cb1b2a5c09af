#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace Engine {

void MipChain::Halve(const std::vector<uint8_t>& rgba, int& w, int& h, std::vector<uint8_t>& out) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    out.resize(static_cast<size_t>(nw) * nh * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < nh; ++y) {
        const uint8_t* top = rgba.data() + static_cast<size_t>(std::min(2 * y, h - 1)) * row;
        const uint8_t* bottom = rgba.data() + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * row;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * nw * 4;
        for (int x = 0; x < nw; ++x) {
            const size_t left = static_cast<size_t>(2 * x) * 4;
            const size_t right = static_cast<size_t>(std::min(2 * x + 1, w - 1)) * 4;
            for (size_t c = 0; c < 4; ++c) {
                const unsigned sum = top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c];
                dst[static_cast<size_t>(x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    w = nw;
    h = nh;
}

}  // namespace Engine
