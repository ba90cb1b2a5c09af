// Mip levels made on the CPU: the size each level takes and which texels each averages.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/render/MipChain.h"

using namespace Engine;

namespace {

/// A w x h image whose texel (x, y) is (value(x, y), 0, 255 - value, 255).
std::vector<uint8_t> Image(int w, int h, int (*value)(int x, int y)) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto v = static_cast<uint8_t>(value(x, y));
            px.insert(px.end(), {v, 0, static_cast<uint8_t>(255 - v), 255});
        }
    return px;
}

struct HalveCase {
    const char* name;
    int w, h;
    int (*value)(int, int);
    int expectW, expectH;
    std::vector<int> expectRed;  // row by row
};

class MipChainHalve : public ::testing::TestWithParam<HalveCase> {};

TEST_P(MipChainHalve, AveragesTheTexelsEachCovers) {
    const HalveCase& c = GetParam();
    int w = c.w, h = c.h;
    std::vector<uint8_t> out;
    MipChain::Halve(Image(c.w, c.h, c.value), w, h, out);
    ASSERT_EQ(w, c.expectW);
    ASSERT_EQ(h, c.expectH);
    ASSERT_EQ(out.size(), static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < c.expectRed.size(); ++i) {
        EXPECT_EQ(out[i * 4], c.expectRed[i]) << "texel " << i;
        EXPECT_EQ(out[i * 4 + 2], 255 - c.expectRed[i]) << "texel " << i;
        EXPECT_EQ(out[i * 4 + 3], 255) << "texel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MipChainHalve,
    ::testing::Values(
        // (0 + 10 + 20 + 31) / 4 = 15.25 -> 15; rounding: (1 + 2 + 2 + 2) / 4 = 1.75 -> 2
        HalveCase{"TwoByTwo", 2, 2, [](int x, int y) { return x * 10 + y * 20 + (x & y); }, 1, 1, {15}},
        HalveCase{"Rounds", 2, 2, [](int x, int y) { return (x | y) ? 2 : 1; }, 1, 1, {2}},
        // Left half 0, right half 200, top rows 0, bottom +40: each output sees its own 2x2.
        HalveCase{"FourByFour", 4, 4, [](int x, int y) { return (x >= 2 ? 200 : 0) + (y >= 2 ? 40 : 0); }, 2, 2,
                  {0, 200, 40, 240}},
        // Odd width: the last column is dropped, as GL sizes the level (3 -> 1).
        HalveCase{"OddWidth", 3, 2, [](int x, int) { return x * 100; }, 1, 1, {50}},
        // A single row or column halves along its length only.
        HalveCase{"OneRow", 4, 1, [](int x, int) { return x * 60; }, 2, 1, {30, 150}},
        HalveCase{"OneColumn", 1, 4, [](int, int y) { return y * 60; }, 1, 2, {30, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MipChain, HalvingDownToOneTexelTakesLog2Levels) {
    int w = 16, h = 4, levels = 0;
    std::vector<uint8_t> level = Image(w, h, [](int x, int y) { return (x + y) % 2 ? 255 : 0; });
    std::vector<uint8_t> next;
    while (w > 1 || h > 1) {
        MipChain::Halve(level, w, h, next);
        level.swap(next);
        ++levels;
    }
    EXPECT_EQ(levels, 4);
    ASSERT_EQ(level.size(), 4u);
    EXPECT_EQ(level[0], 128);  // a checkerboard averages to mid grey ((0 + 255 + 255 + 0 + 2) / 4 = 128)
}

// One-channel images (font coverage) halve byte for byte as the alpha of the white RGBA
// image they stand for, so both upload the same mip levels.
TEST(MipChain, OneChannelHalvesAsTheAlphaOfItsWhiteImage) {
    for (auto [w, h] : {std::pair{7, 5}, std::pair{16, 16}, std::pair{1, 9}}) {
        std::vector<uint8_t> alpha, rgba;
        for (int i = 0; i < w * h; ++i) {
            const auto a = static_cast<uint8_t>((i * 37 + i / w * 91) % 256);
            alpha.push_back(a);
            rgba.insert(rgba.end(), {255, 255, 255, a});
        }
        int w1 = w, h1 = h, w4 = w, h4 = h;
        while (w1 > 1 || h1 > 1) {
            std::vector<uint8_t> nextAlpha, nextRgba;
            MipChain::Halve(alpha, w1, h1, nextAlpha, 1);
            MipChain::Halve(rgba, w4, h4, nextRgba, 4);
            ASSERT_EQ(w1, w4);
            ASSERT_EQ(h1, h4);
            ASSERT_EQ(nextAlpha.size(), static_cast<size_t>(w1) * h1);
            for (size_t i = 0; i < nextAlpha.size(); ++i) {
                ASSERT_EQ(nextAlpha[i], nextRgba[i * 4 + 3]) << w << "x" << h << " level " << w1 << "x" << h1;
                ASSERT_EQ(nextRgba[i * 4], 255);
            }
            alpha.swap(nextAlpha);
            rgba.swap(nextRgba);
        }
    }
}

}  // namespace
