// The renderer's choice of anti-aliasing by the GL_RENDERER string: software rasterisers
// get the cheap post-process pass, GPUs multisampling; and the render scale a software
// rasteriser draws a window's 3D view at. (Drawing itself is checked on a real context
// in RenderSmokeTests.)
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

struct RendererName {
    const char* name;
    bool software;
};

class SoftwareRendererTests : public ::testing::TestWithParam<RendererName> {};

TEST_P(SoftwareRendererTests, IsRecognisedByItsName) {
    EXPECT_EQ(Renderer::IsSoftwareRenderer(GetParam().name), GetParam().software) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SoftwareRendererTests,
    ::testing::Values(RendererName{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, RendererName{"softpipe", true},
                      RendererName{"Software Rasterizer", true},
                      RendererName{"Google SwiftShader", true}, RendererName{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
                      RendererName{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                      RendererName{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                      RendererName{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
                      RendererName{"Adreno (TM) 610", false}, RendererName{"Mali-G52", false}, RendererName{"", false}));

struct ScaleCase {
    int width, height;
    float scale;
};

class SoftwareRenderScaleTests : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SoftwareRenderScaleTests, KeepsTheViewToItsPixelBudget) {
    const ScaleCase c = GetParam();
    const float scale = Renderer::SoftwareRenderScale(c.width, c.height);
    EXPECT_NEAR(scale, c.scale, 0.002f) << c.width << "x" << c.height;
    // Above the smallest scale: never more pixels than the budget, and never fewer than
    // it when scaled down at all.
    const double pixels = double(c.width) * c.height * scale * scale;
    if (scale > Renderer::kMinRenderScale) {
        EXPECT_LE(pixels, Renderer::kSoftwareViewPixels * 1.001);
    }
    if (scale < 1.0f && scale > Renderer::kMinRenderScale) {
        EXPECT_GE(pixels, Renderer::kSoftwareViewPixels * 0.999);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SoftwareRenderScaleTests,
    ::testing::Values(ScaleCase{540, 960, 1.0f}, ScaleCase{360, 640, 1.0f}, ScaleCase{960, 540, 1.0f},
                      ScaleCase{1080, 1920, 0.5f}, ScaleCase{1920, 1080, 0.5f}, ScaleCase{720, 1280, 0.75f},
                      ScaleCase{1082, 2402, float(std::sqrt(540.0 * 960.0 / (1082.0 * 2402.0)))},
                      ScaleCase{7680, 4320, Renderer::kMinRenderScale}, ScaleCase{0, 0, 1.0f}));

// A UI quad hides the 3D view only when nothing of the view could show through it.
TEST(RendererCoversViewTests, OnlyAnOpaqueQuadOverTheWholeAreaHidesTheView) {
    auto opaque = Texture::FromPixels(1, 2, {10, 20, 30, 255, 40, 50, 60, 255});
    auto holed = Texture::FromPixels(1, 2, {10, 20, 30, 255, 40, 50, 60, 254});
    const int w = 540, h = 960;
    UiQuad full;
    full.max = {float(w), float(h)};
    struct Case {
        const char* what;
        UiQuad quad;
        bool covers;
    };
    std::vector<Case> cases;
    cases.push_back({"plain opaque colour", full, true});
    UiQuad q = full;
    q.color.a = 0.999f;
    cases.push_back({"a fade at its very start", q, true});
    q.color.a = 0.99f;
    cases.push_back({"a fade under way", q, false});
    q = full;
    q.texture = opaque.get();
    cases.push_back({"an opaque image", q, true});
    q.texture = holed.get();
    cases.push_back({"an image with one see-through pixel", q, false});
    q = full;
    q.min = {1.0f, 0.0f};
    cases.push_back({"one column short", q, false});
    q = full;
    q.max.y = float(h) - 0.5f;
    cases.push_back({"half a row short", q, false});
    q = full;
    q.min = {-40.0f, -40.0f};
    q.max = {float(w) + 40.0f, float(h) + 40.0f};
    cases.push_back({"larger than the area", q, true});
    q = full;
    q.clip = {0.0f, 0.0f, float(w), float(h) / 2.0f};
    cases.push_back({"clipped to half", q, false});
    for (const Case& c : cases) {
        EXPECT_EQ(Renderer::CoversView({c.quad}, w, h), c.covers) << c.what;
        // Anywhere in the list: later quads are drawn over it, earlier ones under.
        UiQuad small;
        small.max = {10.0f, 10.0f};
        EXPECT_EQ(Renderer::CoversView({small, c.quad, small}, w, h), c.covers) << c.what;
    }
    EXPECT_FALSE(Renderer::CoversView({}, w, h));
}

// DrawQuads starts from the last quad hiding the whole area: all before it are painted over.
TEST(RendererCoversViewTests, DrawingStartsFromTheLastQuadHidingTheWholeArea) {
    const int w = 540, h = 960;
    UiQuad cover, small, fading;
    cover.max = {float(w), float(h)};
    small.max = {10.0f, 10.0f};
    fading = cover;
    fading.color.a = 0.5f;
    struct Case {
        const char* what;
        std::vector<UiQuad> quads;
        size_t first;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"no cover", {small, fading, small}, 3},
        {"one cover at the bottom", {cover, small, small}, 0},
        {"one cover in the middle", {small, small, cover, small}, 2},
        {"the last of two covers", {small, cover, small, cover, fading}, 3},
        {"a cover on top", {small, cover, small, cover}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(Renderer::FirstVisibleQuad(c.quads, w, h), c.first) << c.what;
}

}  // namespace
