// LayerMask helpers: bits per layer, names.
#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"

using Engine::LayerMask;

namespace {

// Checks that layer n is bit n of an int mask, that numbers outside 0 to 31 are in no mask, and
// that layer names turn into the same bits.
TEST(LayerMaskTests, BitsStandForLayers) {
    EXPECT_EQ(LayerMask::Of(0), 1);
    EXPECT_EQ(LayerMask::Of(8), 256);
    // Layer 31 is the sign bit, so the expected int is negative.
    EXPECT_EQ(LayerMask::Of(31), static_cast<int>(0x80000000u));
    const LayerMask mask = LayerMask::Of(8) | LayerMask::Of(10);
    EXPECT_TRUE(mask.Contains(8));
    EXPECT_TRUE(mask.Contains(10));
    EXPECT_FALSE(mask.Contains(9));
    EXPECT_FALSE(mask.Contains(32));
    EXPECT_FALSE(mask.Contains(-1));
    EXPECT_TRUE(LayerMask(~0).Contains(31));
}

TEST(LayerMaskTests, NamedLayersMakeMasks) {
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI"}), (1 << 0) | (1 << 5));
    // An unknown name adds no bits to a mask, although NameToLayer answers -1 for it.
    EXPECT_EQ(LayerMask::GetMask({"Ignore Raycast", "no such layer"}), 1 << 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("nothing"), -1);
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
}

}  // namespace
