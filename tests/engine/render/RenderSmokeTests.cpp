// The renderer on a real GL context: the test runs itself again under xvfb-run (Mesa's
// software rasteriser), where the child draws a small scene and saves a screenshot that
// the parent then checks. Skipped where xvfb-run is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include <SDL.h>
#include <stb_image.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuCounters.h"
#include "engine/render/GradientBackdrop.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/platform/Window.h"
#include "engine/rope/Rope.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

using namespace Engine;

namespace {

constexpr const char* kOutVar = "PLUNGER_RENDER_SMOKE_OUT";

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / tool)) return true;
    }
    return false;
}

MeshRenderer& Shape(const std::string& mesh, const glm::vec3& pos, const glm::vec3& scale, const glm::vec4& color) {
    GameObject& go = GameObject::Create(mesh);
    go.transform().SetPosition(pos);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMeshName(mesh);
    r.material().SetColor(color);
    return r;
}

/// A face for the second material: two eyes and a smile on a clear background.
std::unique_ptr<Texture> FaceTexture() {
    const int n = 64;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
    auto dot = [&](float cx, float cy, float r, float thickness) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float d = std::hypot(x - cx, y - cy);
                const bool on = thickness > 0 ? (std::abs(d - r) < thickness && y > cy + r * 0.3f) : d < r;
                if (!on) continue;
                uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
                p[0] = 40, p[1] = 30, p[2] = 50, p[3] = 255;
            }
        }
    };
    // The sphere wraps the whole width once around; the front quarter is 24..40.
    dot(28, 26, 2.2f, 0);
    dot(36, 26, 2.2f, 0);
    dot(32, 28, 6.0f, 1.0f);
    return Texture::FromPixels(n, n, std::move(px), "face");
}

/// Builds the test scene: a pastel sky, a pale track, a few bright shapes.
void BuildScene(const Texture& face) {
    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.transform().SetPosition({0, 3.2f, -6.5f});
    camGo.transform().SetRotation(Math::Euler({18, 0, 0}));
    auto& cam = camGo.AddComponent<Camera>();
    cam.isMain = true;
    cam.fieldOfView = 60.0f;
    cam.farClipPlane = 200.0f;

    // Placed as the game's background component places it: half the far distance away,
    // scaled to fill the view.
    GameObject& sky = GameObject::Create("Backdrop", &camGo.transform());
    const float d = cam.farClipPlane * 0.5f;
    const float h = 2.0f * d * std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    sky.transform().SetLocalPosition({0, 0, d});
    sky.transform().SetLocalScale({h * cam.aspect(), h, 1});
    auto& backdrop = sky.AddComponent<GradientBackdrop>();
    backdrop.top = {0.48f, 0.74f, 1.0f, 1.0f};
    backdrop.bottom = {1.0f, 0.84f, 0.90f, 1.0f};

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(Math::Euler({50, -35, 0}));
    sun.AddComponent<Light>();

    Shape("plane", {0, 0, 6}, {0.5f, 1, 2.0f}, {0.96f, 0.95f, 0.97f, 1});
    MeshRenderer& head = Shape("sphere", {0, 0.75f, 2.0f}, glm::vec3(1.5f), {1.0f, 0.32f, 0.22f, 1});
    head.shadowBlobRadius = 0.8f;
    // The face rides on the second material, drawn over the body; it looks at the camera.
    head.transform().SetRotation(Math::Euler({0, 180, 0}));
    auto faceMaterial = std::make_shared<Material>(glm::vec4(1.0f), "Face");
    faceMaterial->unlit = true;
    faceMaterial->SetMainTexture(&face);
    head.SetSharedMaterials({head.sharedMaterial(), faceMaterial});
    Shape("capsule", {-1.6f, 0.8f, 5.0f}, glm::vec3(0.8f), {0.15f, 0.75f, 0.95f, 1}).shadowBlobRadius = 0.45f;
    Shape("box", {1.7f, 0.5f, 5.5f}, glm::vec3(1.0f), {1.0f, 0.78f, 0.15f, 1}).shadowBlobRadius = 0.6f;
    Shape("cylinder", {0.9f, 0.5f, 9.0f}, {0.6f, 0.5f, 0.6f}, {0.55f, 0.85f, 0.35f, 1}).shadowBlobRadius = 0.4f;
    Shape("sphere", {-0.9f, 0.5f, 0.4f}, glm::vec3(0.6f), {0.6f, 0.4f, 1.0f, 0.5f});  // see-through

    // A rope hanging between two posts, drawn as a tube in its renderer's colour.
    GameObject& postA = GameObject::Create("PostA");
    postA.transform().SetPosition({-2.2f, 2.2f, 7.5f});
    GameObject& postB = GameObject::Create("PostB");
    postB.transform().SetPosition({0.6f, 2.6f, 7.0f});
    GameObject& ropeGo = GameObject::Create("Rope");
    ropeGo.SetActive(false);
    auto& rope = ropeGo.AddComponent<Rope>();
    rope.startAttachment = Ref<Transform>(&postA.transform());
    rope.endAttachment = Ref<Transform>(&postB.transform());
    rope.thickness = 0.05f;
    rope.SetLength(3.8f);
    ropeGo.AddComponent<MeshRenderer>().material().SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    ropeGo.SetActive(true);

    GameObject& sparks = GameObject::Create("Sparks");
    sparks.transform().SetPosition({1.7f, 1.4f, 5.5f});
    sparks.SetActive(false);
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.bursts = {{0.0f, 40}};
    ps.startSpeed = FloatRange(1.0f, 2.5f);
    ps.startLifetime = 2.0f;
    ps.startSize = FloatRange(0.12f, 0.25f);
    ps.startColors = {{1, 1, 1, 1}, {1, 0.9f, 0.3f, 1}};
    sparks.SetActive(true);
}

/// The tests that draw: each runs only as the child of RenderSmokeTests, under a display,
/// and saves its pictures next to `out` for the parent to check.
class RenderSmokeChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!out) GTEST_SKIP() << "runs only as the child of RenderSmokeTests";
    }
    const char* const out = std::getenv(kOutVar);
};

TEST_F(RenderSmokeChild, DrawsTheSceneAndSavesAScreenshot) {
    Window window;
    EXPECT_EQ(Screen::width(), window.drawableWidth());
    EXPECT_EQ(Screen::height(), window.drawableHeight());
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);

    // Pointer and visibility events reach their hooks, the pointer in drawable pixels.
    std::vector<DevicePointer> pointers;
    std::vector<bool> pauses;
    window.onPointer = [&](const DevicePointer& p) { pointers.push_back(p); };
    window.onPause = [&](bool paused) { pauses.push_back(paused); };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    motion.motion.x = 10;
    motion.motion.y = 20;
    SDL_PushEvent(&motion);
    for (Uint8 change : {Uint8(SDL_WINDOWEVENT_MINIMIZED), Uint8(SDL_WINDOWEVENT_RESTORED)}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = change;
        SDL_PushEvent(&e);
    }
    window.PollEvents();
    const bool sawMotion = std::any_of(pointers.begin(), pointers.end(), [](const DevicePointer& p) {
        return p.kind == PointerInput::Kind::Move && p.device == DevicePointer::Device::Mouse &&
               p.pixel == glm::vec2(10, 940);
    });
    EXPECT_TRUE(sawMotion);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    {
        Runtime rt;
        auto& renderer = rt.AddSubsystem<Renderer>();
        auto badge = Texture::FromPixels(2, 2, {255, 255, 255, 255, 255, 255, 255, 160, 255, 255, 255, 160, 255, 255, 255, 255});
        auto flagTexture = Texture::FromPixels(1, 2, {255, 0, 0, 255, 0, 0, 255, 255}, "flag");
        flagTexture->linearFilter = false;
        int overlayCalls = 0;
        renderer.drawOverlay = [&](int w, int h) {
            ++overlayCalls;
            UiQuad bar;
            bar.min = {20.0f, float(h) - 70.0f};
            bar.max = {float(w) - 20.0f, float(h) - 30.0f};
            bar.color = {1, 1, 1, 0.85f};
            UiQuad fill = bar;
            fill.min += glm::vec2(6);
            fill.max = {w * 0.55f, bar.max.y - 6};
            fill.color = {0.35f, 0.85f, 0.45f, 1};
            fill.texture = badge.get();
            // A flag whose stored top row is red and bottom row blue, drawn with the default uv.
            UiQuad flag;
            flag.min = {20.0f, 100.0f};
            flag.max = {80.0f, 160.0f};
            flag.texture = flagTexture.get();
            renderer.DrawQuads({bar, fill, flag});
        };
        auto face = FaceTexture();
        BuildScene(*face);
        for (int i = 0; i < 12; ++i) rt.Frame(1.0f / 60.0f);
        EXPECT_EQ(overlayCalls, 12);
        EXPECT_GT(renderer.drawCalls(), 8);
        window.SaveScreenshot(out);
        window.SwapBuffers();
    }
}

TEST_F(RenderSmokeChild, DrawsRepeatedShapesTogetherAndSkipsWhatIsOutOfView) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);  // the post-process pass: one triangle of its own
    GameObject& camGo = GameObject::Create("Camera");
    auto& cam = camGo.AddComponent<Camera>();
    cam.fieldOfView = 60.0f;
    const int fullSphere = static_cast<int>(Mesh::Builtin("sphere")->indices.size() / 3);

    // One big sphere filling much of the view keeps every segment of the built-in mesh.
    Shape("sphere", {0, 0, 3}, glm::vec3(2.0f), {1, 0, 0, 1});
    rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(renderer.trianglesDrawn(), fullSphere + 1);
    const int oneDraw = renderer.drawCalls();

    // Forty small far spheres of many colours: a few draws (one per level of detail), far
    // fewer triangles than forty full spheres; twenty behind the camera are not drawn.
    for (int i = 0; i < 40; ++i)
        Shape("sphere", {-4.0f + 0.2f * i, 2.0f, 60.0f}, glm::vec3(0.5f), {0.1f * (i % 10), 0.5f, 1.0f - 0.02f * i, 1});
    for (int i = 0; i < 20; ++i) Shape("sphere", {0.3f * i, 0, -5.0f}, glm::vec3(1.0f), {0, 1, 0, 1});
    rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(renderer.culled(), 20);
    EXPECT_LE(renderer.drawCalls(), oneDraw + 2);
    EXPECT_LT(renderer.trianglesDrawn() - fullSphere, 40 * fullSphere / 4);
    EXPECT_GT(renderer.trianglesDrawn() - fullSphere, 40 * 8);
}

/// Draws a frame and reads the window back as RGB.
std::vector<uint8_t> Shoot(Runtime& rt, Window& window, const std::string& path) {
    rt.Frame(1.0f / 60.0f);
    window.SaveScreenshot(path);
    window.SwapBuffers();
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!px) return {};
    std::vector<uint8_t> pixels(px, px + static_cast<size_t>(w) * h * 3);
    stbi_image_free(px);
    return pixels;
}

/// A camera at `position` turned by `euler` degrees, and a sun turned by `sunEuler`.
void CameraAndSun(const glm::vec3& position, const glm::vec3& euler, float fieldOfView, const glm::vec3& sunEuler) {
    GameObject& camGo = GameObject::Create("Camera");
    camGo.transform().SetPosition(position);
    camGo.transform().SetRotation(Math::Euler(euler));
    camGo.AddComponent<Camera>().fieldOfView = fieldOfView;
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(Math::Euler(sunEuler));
    sun.AddComponent<Light>();
}

/// The largest difference of one channel between two pictures of the same size.
int WorstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

/// How many pixels of an RGB picture are exactly `colour`.
size_t CountColour(const std::vector<uint8_t>& px, glm::ivec3 colour) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3) n += glm::ivec3(px[i], px[i + 1], px[i + 2]) == colour;
    return n;
}

/// Bytes the renderer's last frame sent to the GPU, every pass together.
int64_t Uploaded(Renderer& renderer) {
    int64_t bytes = 0;
    for (const auto& p : renderer.gpuCounters().last().passes) bytes += p.uploadBytes;
    return bytes;
}

/// A screen-space panel from `min` to `max` in one colour, no image.
UiQuad Panel(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    UiQuad q;
    q.min = min;
    q.max = max;
    q.color = color;
    return q;
}

// A reduced render scale draws the 3D view smaller and stretches it over the whole
// window: the same picture, only softer at edges; with either kind of anti-aliasing.
TEST_F(RenderSmokeChild, AReducedRenderScaleStillCoversTheWindowWithTheSamePicture) {
    Window window;
    for (int samples : {0, 4}) {
        SCOPED_TRACE("samples " + std::to_string(samples));
        Runtime rt;
        auto& renderer = rt.AddSubsystem<Renderer>(samples, 1.0f);
        auto face = FaceTexture();
        BuildScene(*face);
        const std::string path = std::string(out) + ".scale" + std::to_string(samples) + ".png";
        const std::vector<uint8_t> full = Shoot(rt, window, path);
        EXPECT_FLOAT_EQ(renderer.renderScale(), 1.0f);
        renderer.SetRenderScale(0.5f);
        const std::vector<uint8_t> half = Shoot(rt, window, path);
        EXPECT_FLOAT_EQ(renderer.renderScale(), 0.5f);
        ASSERT_EQ(full.size(), half.size());
        ASSERT_FALSE(full.empty());
        long total = 0;
        size_t far = 0, changed = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            const int d = std::abs(int(full[i]) - int(half[i]));
            total += d;
            if (d > 0) ++changed;
            if (d > 64) ++far;
        }
        // Drawn smaller for real (edges differ), yet the same scene over the whole window:
        // a view left in one corner, or not stretched, would differ almost everywhere.
        EXPECT_GT(changed, full.size() / 100);
        EXPECT_LT(double(total) / double(full.size()), 2.5);
        EXPECT_LT(far, full.size() / 100);
        // Auto: a software rasteriser keeps this 540x960 window at full size.
        renderer.SetRenderScale(Renderer::AutoRenderScale);
        rt.Frame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(renderer.renderScale(), 1.0f);
    }
}

// A frame whose UI hides the whole game area skips the 3D view: only the UI is drawn,
// and the window shows just it. A see-through UI keeps the view drawn.
TEST_F(RenderSmokeChild, AUiCoveringTheWholeViewSparesDrawingTheView) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);
    auto face = FaceTexture();
    BuildScene(*face);
    std::vector<UiQuad> quads{Panel({0, 0}, {float(Screen::width()), float(Screen::height())}, {0.2f, 0.4f, 0.6f, 1.0f})};
    int prepared = 0, drawn = 0;
    renderer.prepareOverlay = [&](int, int) -> const std::vector<UiQuad>& {
        ++prepared;
        return quads;
    };
    renderer.drawOverlay = [&](int, int) {
        ++drawn;
        renderer.DrawQuads(quads);
    };
    const std::vector<uint8_t> covered = Shoot(rt, window, std::string(out) + ".covered.png");
    EXPECT_TRUE(renderer.viewHidden());
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(drawn, 1);
    ASSERT_FALSE(covered.empty());
    for (size_t i = 0; i < covered.size(); i += 3) {
        ASSERT_EQ(glm::ivec3(covered[i], covered[i + 1], covered[i + 2]), glm::ivec3(51, 102, 153)) << i / 3;
    }

    quads[0].color.a = 0.5f;
    Shoot(rt, window, std::string(out) + ".seethrough.png");
    EXPECT_FALSE(renderer.viewHidden());
    EXPECT_GT(renderer.drawCalls(), 8);
}

// UI quads under one that hides the whole area would be painted over: they are not drawn
// and their images are not sent to the GPU, yet the picture is what drawing them all
// gives. Once the cover lets them show through, they are drawn again.
TEST_F(RenderSmokeChild, QuadsUnderOneHidingTheWholeAreaAreNotDrawn) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);
    const int w = Screen::width(), h = Screen::height();
    const glm::vec2 whole(w, h);
    auto beneath = Texture::FromPixels(1, 1, {255, 0, 0, 255});
    std::vector<UiQuad> quads{Panel({0, 0}, whole, {1, 1, 1, 1}),
                              Panel({0, 0}, whole, {0, 1, 0, 1}),  // an earlier cover, itself covered
                              Panel({0, 0}, whole, {0.2f, 0.4f, 0.6f, 1}), Panel({10, 10}, {30, 30}, {1, 1, 1, 1})};
    quads[0].texture = beneath.get();
    EXPECT_EQ(Renderer::FirstVisibleQuad(quads, w, h), 2u);
    // As the game's UI does: the 3D view is hidden too, so only UI draws are counted.
    renderer.prepareOverlay = [&](int, int) -> const std::vector<UiQuad>& { return quads; };
    renderer.drawOverlay = [&](int, int) { renderer.DrawQuads(quads); };
    const std::vector<uint8_t> covered = Shoot(rt, window, std::string(out) + ".uicovered.png");
    ASSERT_EQ(covered.size(), static_cast<size_t>(w) * h * 3);
    EXPECT_EQ(renderer.drawCalls(), 1);  // the cover and the quad over it: one run
    EXPECT_EQ(beneath->glName, 0u);      // never sent
    EXPECT_EQ(CountColour(covered, {255, 255, 255}), 20u * 20u);
    EXPECT_EQ(CountColour(covered, {51, 102, 153}), static_cast<size_t>(w) * h - 20 * 20);

    quads[2].color.a = 0.5f;
    quads[1].color.a = 0.5f;
    const std::vector<uint8_t> through = Shoot(rt, window, std::string(out) + ".uithrough.png");
    EXPECT_EQ(renderer.drawCalls(), 2);  // the image, then the three plain quads in one run
    EXPECT_NE(beneath->glName, 0u);
    EXPECT_EQ(CountColour(through, {255, 255, 255}), 20u * 20u);
    EXPECT_EQ(CountColour(through, {51, 102, 153}), 0u);
}

// The UI's vertex storage grows when a frame brings more quads than any before it.
TEST_F(RenderSmokeChild, MoreQuadsThanEverBeforeAreAllDrawn) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);
    auto face = FaceTexture();
    BuildScene(*face);
    std::vector<UiQuad> quads{Panel({0, 0}, {4, 4}, {1, 0, 1, 1})};
    renderer.drawOverlay = [&](int, int) { renderer.DrawQuads(quads); };
    auto magenta = [](const std::vector<uint8_t>& px) { return CountColour(px, {255, 0, 255}); };
    EXPECT_EQ(magenta(Shoot(rt, window, std::string(out) + ".fewquads.png")), 16u);
    // A frame shown without being read back: its draws may still be under way when the
    // next frame grows the storage.
    rt.Frame(1.0f / 60.0f);
    window.SwapBuffers();
    // Half of them with images never drawn before: sent to the GPU between the draws.
    std::vector<std::unique_ptr<Texture>> images;
    for (int i = 1; i < 300; ++i) {
        UiQuad q = quads[0];
        q.min = {float(i % 50) * 8.0f, float(i / 50) * 8.0f + 100.0f};
        q.max = q.min + glm::vec2(4.0f);
        if (i % 2 == 0) {
            images.push_back(Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255)));
            q.texture = images.back().get();
        }
        quads.push_back(q);
    }
    EXPECT_EQ(magenta(Shoot(rt, window, std::string(out) + ".manyquads.png")), 300u * 16u);
    EXPECT_EQ(magenta(Shoot(rt, window, std::string(out) + ".manyquads2.png")), 300u * 16u);
}

// A UI that stands still sends no vertices again; one quad that moves sends about its
// own, and shows where it went; a frame of fewer quads, then of more again, draws them all.
TEST_F(RenderSmokeChild, OnlyTheUiQuadsThatChangeGoToTheGpu) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);
    renderer.gpuCounters().Enable();
    GameObject::Create("Camera").AddComponent<Camera>().fieldOfView = 60.0f;
    std::vector<UiQuad> quads;
    for (int i = 0; i < 200; ++i) {
        const glm::vec2 at(float(i % 20) * 20.0f + 10.0f, float(i / 20) * 20.0f + 300.0f);
        quads.push_back(Panel(at, at + glm::vec2(10.0f), {1, 0, 1, 1}));
    }
    renderer.drawOverlay = [&](int, int) { renderer.DrawQuads(quads); };
    auto uiBytes = [&] { return renderer.gpuCounters().last()[GpuCounters::Pass::Ui].uploadBytes; };
    auto magenta = [](const std::vector<uint8_t>& px) { return CountColour(px, {255, 0, 255}); };
    EXPECT_EQ(magenta(Shoot(rt, window, std::string(out) + ".still-a.png")), 200u * 100u);
    const int64_t all = uiBytes();
    EXPECT_GT(all, 200 * 4 * 16);
    EXPECT_EQ(magenta(Shoot(rt, window, std::string(out) + ".still-b.png")), 200u * 100u);
    EXPECT_EQ(uiBytes(), 0);
    // One quad in the middle goes to the top left corner.
    quads[100].min = {0.0f, 900.0f};
    quads[100].max = {10.0f, 910.0f};
    const std::vector<uint8_t> moved = Shoot(rt, window, std::string(out) + ".still-moved.png");
    EXPECT_GT(uiBytes(), 0);
    EXPECT_LT(uiBytes() * 50, all);
    EXPECT_EQ(magenta(moved), 200u * 100u);
    const int w = Screen::width(), h = Screen::height();
    ASSERT_EQ(moved.size(), size_t(w) * h * 3);
    auto at = [&](const std::vector<uint8_t>& px, int x, int yUp) {
        const size_t i = (size_t(h - 1 - yUp) * w + x) * 3;
        return glm::ivec3(px[i], px[i + 1], px[i + 2]);
    };
    EXPECT_EQ(at(moved, 5, 905), glm::ivec3(255, 0, 255));
    // Fewer quads, then all of them again with a colour changed: each frame as asked.
    std::vector<UiQuad> full = quads;
    quads.resize(50);
    EXPECT_EQ(magenta(Shoot(rt, window, std::string(out) + ".still-fewer.png")), 50u * 100u);
    quads = full;
    quads[199].color = {0, 1, 0, 1};
    const std::vector<uint8_t> again = Shoot(rt, window, std::string(out) + ".still-again.png");
    EXPECT_EQ(magenta(again), 199u * 100u);
    EXPECT_EQ(CountColour(again, {0, 255, 0}), 100u);
}

// A long mesh (a track) is culled in runs: the parts out of view are not drawn, the
// parts in view are, up to both edges of the window.
TEST_F(RenderSmokeChild, DrawsOnlyTheRunsOfALongMeshThatAreInView) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);
    GameObject& camGo = GameObject::Create("Camera");
    camGo.transform().SetPosition({0, 0, -5.0f});
    auto& cam = camGo.AddComponent<Camera>();
    cam.fieldOfView = 60.0f;
    cam.backgroundColor = {0, 0, 0, 1};
    // A ribbon facing the camera from x = -400 to 400, a thousand quads along it.
    auto ribbon = std::make_shared<Mesh>();
    const int quads = 1000;
    for (int i = 0; i <= quads; ++i) {
        const float x = -400.0f + 800.0f * float(i) / quads;
        ribbon->vertices.push_back({{x, -0.5f, 0}, {0, 0, -1}, {0, 0}});
        ribbon->vertices.push_back({{x, 0.5f, 0}, {0, 0, -1}, {0, 1}});
    }
    for (uint32_t i = 0; i < quads; ++i) {
        const uint32_t a = 2 * i;
        ribbon->indices.insert(ribbon->indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    ribbon->FixWinding();
    GameObject& go = GameObject::Create("Ribbon");
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMesh(ribbon);
    r.material().unlit = true;
    r.material().SetColor({1, 1, 1, 1});
    const std::vector<uint8_t> px = Shoot(rt, window, std::string(out) + ".ribbon.png");
    ASSERT_FALSE(px.empty());
    const int w = Screen::width(), h = Screen::height();
    // The ribbon crosses the middle of the window from edge to edge.
    for (int x : {1, w / 4, w / 2, w - 2}) {
        const size_t at = (static_cast<size_t>(h / 2) * w + x) * 3;
        EXPECT_GT(px[at], 200) << "x " << x;
    }
    // About six of its 800 m are in view: a few runs of 64 triangles, not all 2,000.
    EXPECT_GT(renderer.trianglesDrawn(), 10);
    EXPECT_LT(renderer.trianglesDrawn(), 2 * quads / 10);
}

// A mirrored transform turns a surface inside out: its normals must still face out, so a
// mirrored copy of a symmetric shape is lit just like the shape itself.
TEST_F(RenderSmokeChild, AMirroredShapeIsLitLikeItsMirrorImage) {
    Window window;
    Runtime rt;
    rt.AddSubsystem<Renderer>(0);
    CameraAndSun({0, 0, -4.0f}, {0, 0, 0}, 50.0f, {30, 0, 0});  // sun from above the camera: symmetric left to right
    MeshRenderer& egg = Shape("sphere", {0, 0, 0}, {2.0f, 1.4f, 1.4f}, {0.9f, 0.4f, 0.3f, 1});
    const std::vector<uint8_t> plain = Shoot(rt, window, std::string(out) + ".plain.png");
    egg.transform().SetLocalScale({-2.0f, 1.4f, 1.4f});
    const std::vector<uint8_t> mirrored = Shoot(rt, window, std::string(out) + ".mirrored.png");
    ASSERT_EQ(plain.size(), mirrored.size());
    ASSERT_FALSE(plain.empty());
    size_t lit = 0;
    for (size_t i = 0; i < plain.size(); i += 3) {
        if (plain[i] > plain[i + 2] + 80) ++lit;  // red: the egg
    }
    EXPECT_GT(lit, 20000u);
    EXPECT_LE(WorstDifference(plain, mirrored), 3);
}

// Flat-faced surfaces are lit partly per vertex; the picture must be the one the
// per-pixel lighting gives. The same box is drawn twice, once as it is and once with a
// degenerate triangle of bent normals added (which sends it down the per-pixel path).
TEST_F(RenderSmokeChild, FlatFacesLookTheSameLitPerVertexAsPerPixel) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);
    // Every form of the surface shader (with fog, textures, per pixel, per vertex) builds.
    EXPECT_NO_THROW(renderer.PrepareSurfacePrograms());
    CameraAndSun({0, 1.5f, -3.0f}, {25, 0, 0}, 60.0f, {40, 150, 0});  // sun facing the camera: a highlight on the box
    MeshRenderer& box = Shape("box", {0, 0, 0}, {2.0f, 1.0f, 1.5f}, {0.3f, 0.8f, 0.4f, 1});
    box.transform().SetRotation(Math::Euler({0, 30, 0}));

    const std::vector<uint8_t> perVertex = Shoot(rt, window, std::string(out) + ".faceted.png");
    auto bent = std::make_shared<Mesh>(*Mesh::Builtin("box"));
    const auto first = static_cast<uint32_t>(bent->vertices.size());
    bent->vertices.push_back({{0, 0, 0}, {1, 0, 0}, {0, 0}});
    bent->vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0, 0}});
    bent->vertices.push_back({{0, 0, 0}, {0, 0, 1}, {0, 0}});
    bent->indices.insert(bent->indices.end(), {first, first + 1, first + 2});
    bent->MarkChanged();
    box.SetMesh(bent);
    const std::vector<uint8_t> perPixel = Shoot(rt, window, std::string(out) + ".smooth.png");

    ASSERT_EQ(perVertex.size(), perPixel.size());
    ASSERT_FALSE(perVertex.empty());
    size_t boxPixels = 0;
    for (size_t i = 0; i < perVertex.size(); i += 3) {
        if (perVertex[i + 1] > perVertex[i] + 60) ++boxPixels;  // green: the box
    }
    EXPECT_GT(boxPixels, 20000u);
    EXPECT_LE(WorstDifference(perVertex, perPixel), 2);
}

// A one-channel coverage texture (font pages) must look like the white image it stands
// for: at its size, magnified and minified (its mip levels). Its RGBA pixels are made
// black here, so a picture from them (not from the coverage) shows.
TEST_F(RenderSmokeChild, CoverageTexturesLookLikeTheWhiteImageTheyStandFor) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);
    constexpr int kSide = 64;
    std::vector<uint8_t> white, black;
    auto alpha = std::make_shared<std::vector<uint8_t>>();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Rings and a checker: edges at every scale, so each mip level differs.
            const int ring = ((x - 20) * (x - 20) + (y - 30) * (y - 30)) / 40 % 2;
            const auto a = static_cast<uint8_t>(ring ? 255 : ((x / 4 + y / 4) % 2 ? 90 : x * 3));
            alpha->push_back(a);
            white.insert(white.end(), {255, 255, 255, a});
            black.insert(black.end(), {0, 0, 0, 255});
        }
    auto plain = Texture::FromPixels(kSide, kSide, white, "white");
    auto coverage = Texture::FromPixels(kSide, kSide, black, "coverage");
    coverage->coverage = alpha;
    constexpr float kShift = 270.0f;
    renderer.drawOverlay = [&](int, int) {
        std::vector<UiQuad> quads;
        for (const Texture* t : {plain.get(), coverage.get()}) {
            const float dx = t == plain.get() ? 0.0f : kShift;
            for (auto [y, size] : {std::pair{100.0f, 64.0f}, std::pair{200.0f, 200.0f}, std::pair{450.0f, 19.0f},
                                   std::pair{500.0f, 37.0f}}) {
                UiQuad q;
                q.min = {20.0f + dx, y};
                q.max = {20.0f + dx + size, y + size};
                q.color = {1.0f, 0.6f, 0.2f, 0.9f};
                q.texture = t;
                quads.push_back(q);
            }
        }
        renderer.DrawQuads(quads);
    };
    const std::vector<uint8_t> px = Shoot(rt, window, std::string(out) + ".coverage.png");
    const int w = Screen::width(), h = Screen::height();
    ASSERT_EQ(px.size(), static_cast<size_t>(w) * h * 3);
    int worst = 0;
    size_t inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x + static_cast<int>(kShift) < w && x < 240; ++x)
            for (int c = 0; c < 3; ++c) {
                const int left = px[(static_cast<size_t>(y) * w + x) * 3 + c];
                const int right = px[(static_cast<size_t>(y) * w + x + static_cast<int>(kShift)) * 3 + c];
                worst = std::max(worst, std::abs(left - right));
                inked += c == 0 && left > 200 && px[(static_cast<size_t>(y) * w + x) * 3 + 2] < 120;
            }
    EXPECT_GT(inked, 3000u);  // the tinted image is there
    EXPECT_LE(worst, 1);
}

// Images that go up in fewer channels (white shapes, grey ones) must draw as the RGBA
// they were: each drawn texel for texel, tinted and blended, against the same sum done here.
TEST_F(RenderSmokeChild, ImagesInFewerChannelsDrawAsTheirRgba) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0);
    constexpr int kSide = 48;
    auto image = [](auto texel) {
        std::vector<uint8_t> px;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const std::array<int, 4> t = texel(x, y);
                for (int c : t) px.push_back(static_cast<uint8_t>(c));
            }
        return Texture::FromPixels(kSide, kSide, px);
    };
    const std::vector<std::unique_ptr<Texture>> images = [&] {
        std::vector<std::unique_ptr<Texture>> v;
        v.push_back(image([](int x, int y) { return std::array<int, 4>{255, 255, 255, x * 5 + y}; }));
        v.push_back(image([](int x, int y) { return std::array<int, 4>{y * 5, y * 5, y * 5, 255 - x * 3}; }));
        v.push_back(image([](int x, int y) { return std::array<int, 4>{x * 5, 200 - y * 4, 90, 160 + x}; }));
        return v;
    }();
    const glm::vec4 tint{1.0f, 0.6f, 0.2f, 0.9f};
    auto corner = [](size_t i) { return glm::vec2(40.0f + 100.0f * static_cast<float>(i), 300.0f); };
    renderer.drawOverlay = [&](int, int) {
        std::vector<UiQuad> quads;
        for (size_t i = 0; i < images.size(); ++i) {
            UiQuad q;
            q.min = corner(i);
            q.max = q.min + glm::vec2(kSide);
            q.color = tint;
            q.texture = images[i].get();
            quads.push_back(q);
        }
        renderer.DrawQuads(quads);
    };
    const std::vector<uint8_t> px = Shoot(rt, window, std::string(out) + ".packed.png");
    const int w = Screen::width(), h = Screen::height();
    ASSERT_EQ(px.size(), static_cast<size_t>(w) * h * 3);
    auto at = [&](int x, int row) { return &px[(static_cast<size_t>(row) * w + x) * 3]; };
    const uint8_t* back = at(5, 5);
    for (size_t i = 0; i < images.size(); ++i) {
        const glm::vec2 c = corner(i);
        int worst = 0;
        for (int ty = 1; ty < kSide - 1; ++ty)
            for (int tx = 1; tx < kSide - 1; ++tx) {
                // Row 0 of the image is the quad's top edge; screenshot rows count from the top.
                const uint8_t* shown = at(static_cast<int>(c.x) + tx, h - static_cast<int>(c.y) - kSide + ty);
                const uint8_t* texel = &images[i]->pixels[(static_cast<size_t>(ty) * kSide + tx) * 4];
                const float alpha = tint.a * texel[3] / 255.0f;
                for (int ch = 0; ch < 3; ++ch) {
                    const float src = tint[ch] * texel[ch];
                    const float expected = src * alpha + back[ch] * (1.0f - alpha);
                    worst = std::max(worst, static_cast<int>(std::lround(std::abs(expected - shown[ch]))));
                }
            }
        EXPECT_LE(worst, 2) << "image " << i;
    }
}

// The counts a phone's GPU pays for, checked where they are known exactly: a sky behind one
// box covers every pixel of the view once between them (each pixel passes depth in exactly
// one of the two passes, with or without multisampling: the sky painted over by a later
// one is not drawn, and a sphere hidden behind the box is drawn after it, failing the
// depth test, although it was made first), the edge pass shades the window
// once, a 100 x 100 opaque panel is 10,000 UI pixels passing, and a texture is uploaded once
// with its mip levels and held until it goes.
TEST_F(RenderSmokeChild, CountsEachPassesFragmentsAndUploads) {
    Window window;
    using Pass = GpuCounters::Pass;
    const int64_t pixels = int64_t(540) * 960;
    for (int samples : {0, 4}) {
        SCOPED_TRACE("samples " + std::to_string(samples));
        Runtime rt;
        auto& renderer = rt.AddSubsystem<Renderer>(samples, 1.0f);
        renderer.gpuCounters().Enable();
        ASSERT_TRUE(renderer.gpuCounters().samplesPassed());
        GameObject& camGo = GameObject::Create("Camera");
        camGo.AddComponent<Camera>().fieldOfView = 60.0f;
        auto sky = [](const char* name, glm::vec4 colour) {
            auto& b = GameObject::Create(name).AddComponent<GradientBackdrop>();
            b.fillView = true;
            b.top = b.bottom = colour;
        };
        sky("Painted over", {0.9f, 0.1f, 0.1f, 1.0f});
        sky("Sky", {0.2f, 0.6f, 0.3f, 1.0f});
        Shape("sphere", {0.9f, 0.6f, 12.0f}, glm::vec3(1.0f), {0, 0, 1, 1});
        std::vector<uint8_t> grey(64 * 64 * 4, 200);
        for (size_t i = 3; i < grey.size(); i += 4) grey[i] = 255;
        auto image = Texture::FromPixels(64, 64, std::move(grey), "grey");
        MeshRenderer& box = Shape("box", {0.3f, 0.2f, 4.0f}, glm::vec3(1.5f), {1, 1, 1, 1});
        box.material().SetMainTexture(image.get());
        renderer.drawOverlay = [&](int, int) { renderer.DrawQuads({Panel({10, 10}, {110, 110}, {0.2f, 0.3f, 0.4f, 1})}); };

        rt.Frame(1.0f / 60.0f);
        GpuCounters::Frame first = renderer.gpuCounters().last();
        // 64 x 64 grey: two bytes a texel, every mip level down to 1 x 1.
        int64_t chain = 0;
        for (int side = 64; side >= 1; side /= 2) chain += int64_t(side) * side * 2;
        EXPECT_GE(first.textureBytes, chain);
        EXPECT_GE(first[Pass::Opaque].uploadBytes, chain);
        rt.Frame(1.0f / 60.0f);
        const GpuCounters::Frame f = renderer.gpuCounters().last();
        EXPECT_LT(f[Pass::Opaque].uploadBytes, 1024) << "the texture went up again";
        EXPECT_EQ(f.textureBytes, first.textureBytes);
        EXPECT_EQ(f[Pass::Opaque].draws, 2);
        EXPECT_EQ(f[Pass::Backdrop].draws, 1);
        EXPECT_EQ(f[Pass::Ui].draws, 1);
        EXPECT_GT(f[Pass::Opaque].depthPassed, pixels / 50);
        EXPECT_GT(f[Pass::Backdrop].depthPassed, pixels / 2);
        // Samples of partly covered edge pixels split between the two passes: a pixel or
        // so a row of the box's outline may round away.
        EXPECT_NEAR(double(f[Pass::Opaque].depthPassed + f[Pass::Backdrop].depthPassed), double(pixels), samples ? 4.0 : 0.0);
        EXPECT_EQ(f[Pass::Ui].depthPassed, 100 * 100);
        if (renderer.gpuCounters().pipelineStatistics()) {
            // Drivers may count whole blocks of pixels they shade together (llvmpipe: 4 x 4)
            // at a shape's edges: at most a block more on each side.
            auto blocks = [](int64_t w, int64_t h) { return (w + 8) * (h + 8); };
            EXPECT_GE(f[Pass::Ui].fragments, 100 * 100);
            EXPECT_LE(f[Pass::Ui].fragments, blocks(100, 100));
            EXPECT_GE(f[Pass::Opaque].fragments, f[Pass::Opaque].depthPassed);
            EXPECT_GE(f[Pass::Opaque].primitives, 4);
            if (samples == 0) {
                EXPECT_GE(f[Pass::AntiAliasing].fragments, pixels);
                EXPECT_LE(f[Pass::AntiAliasing].fragments, blocks(540, 960));
            }
        }
        if (samples > 0) {
            EXPECT_EQ(f[Pass::AntiAliasing].copiedPixels, pixels);
        }
        // The later sky is what shows.
        int w = 0, h = 0;
        const std::vector<uint8_t> px = window.ReadPixels(w, h);
        ASSERT_EQ(px.size(), size_t(w) * h * 4);
        EXPECT_NEAR(px[0], 0.2 * 255, 3);
        EXPECT_NEAR(px[1], 0.6 * 255, 3);
        EXPECT_NEAR(px[2], 0.3 * 255, 3);
        window.SwapBuffers();
        // A texture that goes is no longer held.
        box.gameObject().SetActive(false);
        image.reset();
        rt.Frame(1.0f / 60.0f);
        EXPECT_EQ(renderer.gpuCounters().last().textureBytes, first.textureBytes - chain);
        window.SwapBuffers();
    }
}

// While a UI hides the whole view (a splash over a level being made) and in the frame it
// starts to show it, every picture the scene can draw goes to the GPU, switched off or not
// (a pooled enemy's, a screen's not shown yet): the first frame that draws one uploads
// nothing. The very first frame does not wait for them.
TEST_F(RenderSmokeChild, PicturesGoUpWhileTheViewIsHidden) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0, 1.0f);
    renderer.gpuCounters().Enable();
    GameObject::Create("Camera").AddComponent<Camera>().fieldOfView = 60.0f;
    auto solid = [](int side, glm::u8vec4 c) {
        std::vector<uint8_t> px;
        for (int i = 0; i < side * side; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        return Texture::FromPixels(side, side, std::move(px));
    };
    const auto boxPicture = solid(64, {200, 40, 40, 255}), panelPicture = solid(32, {40, 200, 90, 255});
    MeshRenderer& box = Shape("box", {0, 0, 4}, glm::vec3(1.5f), {1, 1, 1, 1});
    box.material().SetMainTexture(boxPicture.get());
    box.material().unlit = true;
    box.gameObject().SetActive(false);
    renderer.forEachOverlayPicture = [&](const std::function<void(const Texture&)>& visit) { visit(*panelPicture); };
    bool cover = true;
    std::vector<UiQuad> quads;
    renderer.prepareOverlay = [&](int w, int h) -> const std::vector<UiQuad>& {
        quads.clear();
        if (cover) {
            quads.push_back(Panel({0, 0}, {float(w), float(h)}, {0.5f, 0.2f, 0.6f, 1}));
        } else {
            quads.push_back(Panel({100, 100}, {200, 200}, {1, 1, 1, 1}));
            quads.back().texture = panelPicture.get();
        }
        return quads;
    };
    renderer.drawOverlay = [&](int, int) { renderer.DrawQuads(quads); };
    auto uploaded = [&] { return Uploaded(renderer); };
    rt.Frame(1.0f / 60.0f);  // the first frame: hidden, nothing is sent
    EXPECT_EQ(boxPicture->glName, 0u);
    EXPECT_EQ(panelPicture->glName, 0u);
    rt.Frame(1.0f / 60.0f);  // still hidden: both go up now
    EXPECT_NE(boxPicture->glName, 0u);
    EXPECT_NE(panelPicture->glName, 0u);
    EXPECT_GT(uploaded(), 64 * 64 * 3);
    const int64_t held = renderer.gpuCounters().last().textureBytes;
    cover = false;
    box.gameObject().SetActive(true);
    rt.Frame(1.0f / 60.0f);
    // Only what every frame streams (instances, the UI's corners) and the box's shape.
    EXPECT_LT(uploaded(), 2048) << "a picture went up again when first drawn";
    EXPECT_EQ(renderer.gpuCounters().last().textureBytes, held);
    // What the player sees: the box's and the panel's pictures.
    int w = 0, h = 0;
    const std::vector<uint8_t> px = window.ReadPixels(w, h);
    auto at = [&](int x, int y) { return glm::ivec3(glm::u8vec3(px[(size_t(h - 1 - y) * w + x) * 4], px[(size_t(h - 1 - y) * w + x) * 4 + 1], px[(size_t(h - 1 - y) * w + x) * 4 + 2])); };
    EXPECT_EQ(at(150, 150), glm::ivec3(40, 200, 90));
    EXPECT_EQ(at(w / 2, h / 2), glm::ivec3(200, 40, 40));
    window.SwapBuffers();
}

// A glyph added to a font page the GPU holds already sends only its box (and what that box
// reaches of the smaller levels), and the page then draws exactly as one sent whole, at
// its own size and smaller.
TEST_F(RenderSmokeChild, AGlyphAddedToAFontPageSendsOnlyItsBox) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0, 1.0f);
    renderer.gpuCounters().Enable();
    GameObject::Create("Camera").AddComponent<Camera>().fieldOfView = 60.0f;
    Font::ClearCache();  // no glyph baked by an earlier test
    Font& font = Font::Get();
    const int size = Font::BakeSize(40.0f);
    font.GlyphAt(U'A', size);
    const Texture& page = font.Atlas(size, 0);
    const Texture* shown = &page;
    renderer.drawOverlay = [&](int, int) {
        std::vector<UiQuad> quads;
        float y = 20.0f;
        for (float scale : {1.0f, 0.6f, 0.3f, 0.13f}) {
            quads.push_back(Panel({10.0f, y}, {10.0f + float(page.width) * scale, y + float(page.height) * scale}, {1, 1, 1, 1}));
            quads.back().texture = shown;
            y += float(page.height) * scale + 10.0f;
        }
        renderer.DrawQuads(quads);
    };
    auto uploaded = [&] { return Uploaded(renderer); };
    const int64_t pageBytes = int64_t(page.width) * page.height;
    const std::vector<uint8_t> before = Shoot(rt, window, std::string(out) + ".page-a.png");
    EXPECT_GE(uploaded(), pageBytes);
    for (char32_t c : {U'W', U'g', U'%'}) EXPECT_FALSE(font.GlyphAt(c, size).empty);
    ASSERT_EQ(font.Atlas(size, 0).height, page.height) << "the glyphs went to a page of their own";
    const std::vector<uint8_t> added = Shoot(rt, window, std::string(out) + ".page-added.png");
    EXPECT_LT(uploaded(), pageBytes / 4) << "the whole page went up again";
    // White ink on the sky where the new glyphs are.
    size_t inked = 0;
    for (size_t i = 0; i < before.size() && i < added.size(); ++i) inked += added[i] > before[i] + 60;
    EXPECT_GT(inked, 1000u) << "the new glyphs are not drawn";
    // The same page sent whole, in a texture of its own.
    auto whole = Texture::FromPixels(page.width, page.height, page.pixels.bytes(), "whole page");
    whole->coverage = page.coverage;
    shown = whole.get();
    const std::vector<uint8_t> sentWhole = Shoot(rt, window, std::string(out) + ".page-whole.png");
    EXPECT_GE(uploaded(), pageBytes);
    ASSERT_EQ(added.size(), sentWhole.size());
    EXPECT_EQ(WorstDifference(added, sentWhole), 0);
    Font::ClearCache();
}

// A glyph's rim in one quad looks like the glyph drawn in the rim's colour at eight points
// around it, all under the faces: over a coloured panel, between glyphs close enough for
// one's rim to reach the next one's face, at a size drawn from the baked one and at one
// drawn smaller (its atlas's smaller levels), and at rims of one and of several pixels.
// It costs a fraction of the eight copies' pixels and vertices.
TEST_F(RenderSmokeChild, AGlyphRimLooksLikeTheGlyphAtEightPointsAround) {
    Window window;
    Runtime rt;
    auto& renderer = rt.AddSubsystem<Renderer>(0, 1.0f);
    renderer.gpuCounters().Enable();
    GameObject::Create("Camera").AddComponent<Camera>().fieldOfView = 60.0f;
    Font::ClearCache();
    std::vector<UiQuad> faces;
    const glm::vec4 rimColour(0.1f, 0.05f, 0.25f, 0.9f);
    TextSettings settings;
    settings.fontSize = 40.0f;
    TextLayout layout;
    layout.Build("WAVY jig%", settings, Rect{{0.0f, 0.0f}, {500.0f, 60.0f}});
    struct Line {
        glm::vec2 at;
        float scale;
        glm::vec4 color;
    };
    for (const Line& line : {Line{{20.3f, 700.6f}, 1.0f, {1.0f, 0.85f, 0.2f, 1.0f}},
                             Line{{25.0f, 500.0f}, 0.45f, {1.0f, 1.0f, 1.0f, 0.8f}}}) {
        glm::mat4 toPixels = glm::translate(glm::mat4(1.0f), glm::vec3(line.at, 0.0f));
        toPixels = glm::scale(toPixels, glm::vec3(line.scale, line.scale, 1.0f));
        layout.Emit(toPixels, 1.0f, line.color, faces);
    }
    ASSERT_GT(faces.size(), 12u);
    const UiQuad panel = Panel({0, 300}, {540, 800}, {0.3f, 0.6f, 0.9f, 1.0f});
    std::vector<UiQuad> quads;
    renderer.drawOverlay = [&](int, int) { renderer.DrawQuads(quads); };
    for (float width : {1.0f, 3.5f}) {
        SCOPED_TRACE("rim " + std::to_string(width));
        // Eight shifted copies in the rim's colour, then the faces.
        quads = {panel};
        const glm::vec2 offsets[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const glm::vec2& offset : offsets) {
            for (UiQuad q : faces) {
                q.min += offset * width;
                q.max += offset * width;
                q.color = rimColour;
                quads.push_back(q);
            }
        }
        quads.insert(quads.end(), faces.begin(), faces.end());
        // Once first, so the atlas and the longest list of indices are already sent, then
        // half a pixel aside, so that every vertex of the copies goes out again.
        const std::vector<UiQuad> copied = quads;
        Shoot(rt, window, std::string(out) + ".rim-copies-" + std::to_string(int(width)) + ".png");
        for (UiQuad& q : quads) {
            q.min.x += 0.5f;
            q.max.x += 0.5f;
        }
        Shoot(rt, window, std::string(out) + ".rim-copies-" + std::to_string(int(width)) + ".png");
        quads = copied;
        const std::vector<uint8_t> copies = Shoot(rt, window, std::string(out) + ".rim-copies-" + std::to_string(int(width)) + ".png");
        const GpuCounters::PassCounts copiesCost = renderer.gpuCounters().last().passes[size_t(GpuCounters::Pass::Ui)];
        // One rim quad a glyph.
        quads = {panel};
        for (UiQuad q : faces) {
            q.color = rimColour;
            q.rim = width;
            quads.push_back(q);
        }
        quads.insert(quads.end(), faces.begin(), faces.end());
        const std::vector<uint8_t> rims = Shoot(rt, window, std::string(out) + ".rim-one-" + std::to_string(int(width)) + ".png");
        const GpuCounters::PassCounts rimsCost = renderer.gpuCounters().last().passes[size_t(GpuCounters::Pass::Ui)];
        ASSERT_EQ(rims.size(), copies.size());
        ASSERT_FALSE(rims.empty());
        // The copies round to 8 bits after each of their eight blends, the rim once: a
        // level or so apart, three in a few channels at most.
        EXPECT_LE(WorstDifference(rims, copies), 3);
        size_t apart = 0;
        for (size_t i = 0; i < rims.size(); ++i) apart += std::abs(int(rims[i]) - int(copies[i])) > 2;
        EXPECT_LT(apart, 20u);
        // The rims are there to see: many pixels near the rim's colour, as many as the copies give.
        auto dark = [](const std::vector<uint8_t>& px) {
            size_t n = 0;
            for (size_t i = 0; i + 2 < px.size(); i += 3) n += px[i] < 60 && px[i + 1] < 50 && px[i + 2] < 90;
            return n;
        };
        EXPECT_GT(dark(copies), faces.size() * 20);
        EXPECT_NEAR(double(dark(rims)), double(dark(copies)), double(dark(copies)) * 0.03);
        EXPECT_LT(rimsCost.uploadBytes * 3, copiesCost.uploadBytes);
        if (renderer.gpuCounters().pipelineStatistics()) {
            const int64_t panelPixels = 540 * 500;
            EXPECT_LT((rimsCost.fragments - panelPixels) * 2, copiesCost.fragments - panelPixels);
        }
    }
    Font::ClearCache();
}

TEST(RenderSmokeTests, AWindowUnderXvfbDrawsTheScene) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    if (std::getenv(kOutVar)) GTEST_SKIP() << "already the child";
    const auto dir = std::filesystem::temp_directory_path() / "plunger-render-smoke";
    std::filesystem::create_directories(dir);
    const auto png = dir / "smoke.png";
    const auto log = dir / "child.log";
    std::filesystem::remove(png);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // A display number of its own, so parallel test runs never race for the same one.
    const std::string display = std::to_string(100 + static_cast<int>(::getpid() % 800));
    // Appended piece by piece: a chain of + on temporaries trips GCC 12's -Warray-bounds.
    std::string cmd = kOutVar;
    cmd += "='";
    cmd += png.string();
    cmd += "' xvfb-run -a -n ";
    cmd += display;
    cmd += " -s '-screen 0 1280x1024x24' '";
    cmd += self;
    cmd += "' --gtest_filter='RenderSmokeChild.*' > '";
    cmd += log.string();
    cmd += "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream logIn(log);
    const std::string childLog((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
    ASSERT_EQ(status, 0) << childLog;
    ASSERT_TRUE(std::filesystem::exists(png)) << childLog;

    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    auto at = [&](int x, int y) {
        const stbi_uc* p = px + (static_cast<size_t>(y) * w + x) * 4;
        return glm::ivec3(p[0], p[1], p[2]);
    };
    auto differ = [](glm::ivec3 a, glm::ivec3 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30; };
    const glm::ivec3 centre = at(w / 2, h / 2);
    for (glm::ivec3 corner : {at(2, 2), at(w - 3, 2), at(2, h - 3), at(w - 3, h - 3)}) {
        EXPECT_TRUE(differ(centre, corner)) << "centre " << centre.r << "," << centre.g << "," << centre.b;
    }
    // The UI flag shows its image upright: red on top, blue below.
    const glm::ivec3 flagTop = at(50, h - 1 - 150), flagBottom = at(50, h - 1 - 110);
    EXPECT_EQ(flagTop, glm::ivec3(255, 0, 0));
    EXPECT_EQ(flagBottom, glm::ivec3(0, 0, 255));
    // The sky is a gradient: its top is bluer than the band near the horizon.
    const glm::ivec3 top = at(w / 2, 110), lower = at(w / 2, 330);
    EXPECT_GT(top.b - top.r, lower.b - lower.r);
    stbi_image_free(px);
}

TEST(WindowTests, WithoutADisplayCreationFailsWithOneHelpfulLine) {
    const char* oldDisplay = std::getenv("DISPLAY");
    const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDisplay = oldDisplay ? oldDisplay : "", savedDriver = oldDriver ? oldDriver : "";
    setenv("DISPLAY", ":4242", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string message;
    try {
        Window window;
        ADD_FAILURE() << "a window opened on a display that does not exist";
    } catch (const DisplayUnavailableError& e) {
        message = e.what();
    }
    if (oldDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
    if (oldDriver) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");

    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_NE(message.find("xvfb-run"), std::string::npos) << message;
    std::ostringstream report;
    ReportDisplayFailure(DisplayUnavailableError("x"), report);
    const std::string line = report.str();
    EXPECT_EQ(line.rfind("plunger: no display", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

}  // namespace
