// The renderer's choice of anti-aliasing by the GL_RENDERER string: software rasterisers
// get the cheap post-process pass, GPUs multisampling. (Drawing itself is checked on a
// real context in RenderSmokeTests.)
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"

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

}  // namespace
