// Which images go to the GPU in fewer channels, and what those channels hold: a texel
// misread here would show as a wrong colour on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextureUpload.h"

using namespace Engine;

namespace {

struct PackCase {
    const char* name;
    std::vector<uint8_t> rgba;
    int channels;
    std::vector<uint8_t> packed;
};

class TexturePacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(TexturePacking, KeepsWhatEveryTexelReadsAs) {
    const PackCase& c = GetParam();
    EXPECT_EQ(TextureUpload::ChannelsFor(c.rgba), c.channels);
    EXPECT_EQ(TextureUpload::Packed(c.rgba, c.channels), c.packed);
}

INSTANTIATE_TEST_SUITE_P(
    Images, TexturePacking,
    ::testing::Values(
        // White with alpha varying, even where it is clear: the alpha alone.
        PackCase{"WhiteShape", {255, 255, 255, 0, 255, 255, 255, 128, 255, 255, 255, 255}, 1, {0, 128, 255}},
        // Grey levels (a clear texel that is black is grey too): grey, alpha.
        PackCase{"GreyWithAlpha", {0, 0, 0, 0, 90, 90, 90, 200, 255, 255, 255, 255}, 2, {0, 0, 90, 200, 255, 255}},
        // One texel just off white is enough to need its grey.
        PackCase{"NearlyWhite", {255, 255, 255, 10, 254, 254, 254, 10}, 2, {255, 10, 254, 10}},
        PackCase{"OpaqueGrey", {30, 30, 30, 255, 60, 60, 60, 255}, 2, {30, 255, 60, 255}},
        // Any colour at all, in any channel: RGBA as it is.
        PackCase{"OneTexelOfColour",
                 {90, 90, 90, 255, 90, 90, 91, 255, 90, 90, 90, 255},
                 4,
                 {90, 90, 90, 255, 90, 90, 91, 255, 90, 90, 90, 255}},
        PackCase{"RedOnWhite", {255, 255, 255, 255, 255, 0, 0, 255}, 4, {255, 255, 255, 255, 255, 0, 0, 255}},
        PackCase{"GreenDiffers", {10, 11, 10, 255}, 4, {10, 11, 10, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
