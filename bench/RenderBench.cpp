// Whole frames on a real window at 1080 x 1920: a busy scene (60 lit spheres with shadow
// blobs, a rope, 200 particles, a full screen of UI) run through the Runtime, the
// Renderer and the UISystem, against the bare limit of the same window: a clear and a
// swap. Both wait for the frame to finish (glFinish), so the times are what a player's
// frame costs, not how fast commands queue up. Needs a display; under Mesa's software
// rasteriser run it as
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" BUILD/bench/RenderBench
// Prints the two frame times' ratio at the end; skips (exit 0) without a display.
// `--msaa=N` picks the renderer's anti-aliasing as the game's --msaa does (default: 4
// samples on hardware, the post-process pass on software rasterisers).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GradientBackdrop.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/rope/Rope.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kSpheres = 60;
constexpr int kParticles = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;  // particles reach their cap, the rope settles

// Made once in main (the GL context every benchmark draws with); outlives every Runtime.
std::unique_ptr<Window> gWindow;
int gMsaa = Renderer::AutoAntiAliasing;

const glm::vec4 kPalette[] = {{1.00f, 0.35f, 0.37f, 1}, {1.00f, 0.79f, 0.24f, 1}, {0.24f, 0.86f, 0.59f, 1},
                              {0.30f, 0.55f, 1.00f, 1}, {0.65f, 0.42f, 1.00f, 1}, {1.00f, 0.55f, 0.20f, 1}};

void FinishFrame() {
    gWindow->SwapBuffers();
    glFinish();
}

// Scene ------------------------------------------------------------------------------

MeshRenderer& Shape(const char* mesh, const glm::vec3& position, const glm::vec3& scale, const glm::vec4& color) {
    GameObject& go = GameObject::Create(mesh);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    auto& renderer = go.AddComponent<MeshRenderer>();
    renderer.SetMeshName(mesh);
    renderer.material().SetColor(color);
    return renderer;
}

void BuildWorld() {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.transform().SetPosition({0, 9.0f, -12.0f});
    camera.transform().SetRotation(Math::Euler({32, 0, 0}));
    auto& cam = camera.AddComponent<Camera>();
    cam.isMain = true;
    cam.fieldOfView = 60.0f;
    cam.farClipPlane = 200.0f;

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(Math::Euler({50, -30, 0}));
    sun.AddComponent<Light>();

    GameObject::Create("Backdrop").AddComponent<GradientBackdrop>().fillView = true;
    Shape("plane", {0, 0, 6}, {2, 1, 3}, {0.56f, 0.85f, 0.65f, 1});

    // Six rows of ten, each sphere with its own material and a shadow blob, as the
    // game's enemies and coins have.
    for (int i = 0; i < kSpheres; ++i) {
        const float x = -4.5f + static_cast<float>(i % 10);
        const float z = 1.0f + 1.6f * static_cast<float>(i / 10);
        const float size = 0.6f + 0.1f * static_cast<float>(i % 3);
        Shape("sphere", {x, 0.5f * size, z}, glm::vec3(size), kPalette[i % 6]).shadowBlobRadius = 0.35f * size;
    }

    // A slack rope between two posts, simulated every fixed step and re-meshed every frame.
    GameObject& postA = GameObject::Create("PostA");
    postA.transform().SetPosition({-3.0f, 3.0f, 4.0f});
    GameObject& postB = GameObject::Create("PostB");
    postB.transform().SetPosition({3.0f, 3.5f, 5.0f});
    GameObject& ropeGo = GameObject::Create("Rope");
    ropeGo.SetActive(false);
    auto& rope = ropeGo.AddComponent<Rope>();
    rope.startAttachment = Ref<Transform>(&postA.transform());
    rope.endAttachment = Ref<Transform>(&postB.transform());
    rope.thickness = 0.06f;
    rope.SetLength(7.5f);
    ropeGo.AddComponent<MeshRenderer>().material().SetColor({1, 1, 1, 1});
    ropeGo.SetActive(true);

    // A steady 200: emission outruns the deaths, the cap holds the count.
    GameObject& sparks = GameObject::Create("Sparks");
    sparks.transform().SetPosition({0, 2.0f, 6.0f});
    sparks.SetActive(false);
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.rateOverTime = 2.0f * kParticles;
    ps.maxParticles = kParticles;
    ps.startLifetime = 1.0f;
    ps.startSpeed = FloatRange(1.0f, 3.0f);
    ps.startSize = FloatRange(0.15f, 0.35f);
    ps.startColors = {{1, 1, 1, 1}, {1, 0.85f, 0.3f, 1}, {1, 0.5f, 0.3f, 1}};
    ps.gravityModifier = 0.3f;
    ps.shapeRadius = 0.5f;
    sparks.SetActive(true);
}

GameObject& UiObject(const char* name, Transform& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 position, glm::vec2 size) {
    GameObject& go = GameObject::Create(name, &parent, true);
    RectTransform& rect = *go.rectTransform();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return go;
}

Image& AddImage(GameObject& go, const glm::vec4& color) {
    auto& image = go.AddComponent<Image>();
    image.color = color;
    return image;
}

Text& AddText(GameObject& go, const std::string& text, float size, TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto& label = go.AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

// A shop-like screen over the game: a full-screen tint, a top bar with a level, coins and
// a progress bar, a 4 x 6 grid of cards (panel, icon, name, price) and a wide button.
void BuildUi() {
    GameObject& root = GameObject::Create("Canvas", nullptr, true);
    root.AddComponent<Canvas>().referenceResolution = {1080.0f, 1920.0f};
    Transform& canvas = root.transform();
    const glm::vec2 full0(0, 0), full1(1, 1), top(0.5f, 1.0f), mid(0.5f, 0.5f), bottom(0.5f, 0.0f);

    AddImage(UiObject("Tint", canvas, full0, full1, {0, 0}, {0, 0}), {0.08f, 0.10f, 0.25f, 0.25f});
    AddImage(UiObject("Top Bar", canvas, {0, 1}, {1, 1}, {0, -90}, {0, 180}), {0.36f, 0.42f, 1.0f, 0.95f});
    AddText(UiObject("Level", canvas, top, top, {-300, -90}, {400, 120}), "Level 12", 72).color = {1, 1, 1, 1};
    AddImage(UiObject("Coin", canvas, top, top, {250, -90}, {90, 90}), {1.0f, 0.79f, 0.24f, 1});
    AddText(UiObject("Coins", canvas, top, top, {390, -90}, {200, 100}), "<color=#ffd54a>1 250</color>", 60,
            TextAnchor::MiddleLeft);
    AddImage(UiObject("Progress Track", canvas, top, top, {0, -240}, {900, 40}), {1, 1, 1, 0.5f});
    Image& fill = AddImage(UiObject("Progress Fill", canvas, top, top, {0, -240}, {900, 40}), {0.24f, 0.86f, 0.59f, 1});
    fill.type = Image::Type::Filled;
    fill.fillAmount = 0.62f;

    for (int i = 0; i < 24; ++i) {
        const float x = -390.0f + 260.0f * static_cast<float>(i % 4);
        const float y = 560.0f - 230.0f * static_cast<float>(i / 4);
        GameObject& card = UiObject("Card", canvas, mid, mid, {x, y}, {240, 210});
        AddImage(card, {1, 1, 1, 0.9f});
        AddImage(UiObject("Icon", card.transform(), top, top, {0, -70}, {100, 100}), kPalette[i % 6]);
        AddText(UiObject("Name", card.transform(), bottom, bottom, {0, 70}, {220, 50}), "Plunger " + std::to_string(i + 1),
                34)
            .color = {0.2f, 0.22f, 0.35f, 1};
        AddText(UiObject("Price", card.transform(), bottom, bottom, {0, 28}, {220, 40}), std::to_string(100 * (i + 1)), 30)
            .color = {0.9f, 0.55f, 0.1f, 1};
    }

    GameObject& button = UiObject("Button", canvas, bottom, bottom, {0, 180}, {640, 170});
    AddImage(button, {1.0f, 0.70f, 0.13f, 1});
    AddText(UiObject("Label", button.transform(), full0, full1, {0, 0}, {0, 0}), "CONTINUE", 80).color = {1, 1, 1, 1};
}

// Benchmarks -------------------------------------------------------------------------

/// The bare limit of the window: clear colour and depth, swap, wait for it.
void BM_ClearAndSwap(benchmark::State& state) {
    for (auto _ : state) {
        gWindow->PollEvents();
        glClearColor(0.62f, 0.80f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        FinishFrame();
    }
}

enum Parts { kWorld = 1, kUi = 2 };

/// Game frames of the scene's parts: every subsystem's frame work, the drawing, the swap.
void RunFrames(benchmark::State& state, int parts) {
    Runtime runtime;
    auto& ui = runtime.AddSubsystem<UISystem>();
    auto& renderer = runtime.AddSubsystem<Renderer>(gMsaa);
    ui.InstallOverlay(renderer);
    if (parts & kWorld) BuildWorld();
    if (parts & kUi) BuildUi();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        runtime.Frame(kFrame);
        FinishFrame();
    }
    const ParticleSystem* sparks = ParticleSystem::all().empty() ? nullptr : ParticleSystem::all().front();
    // Deaths and births interleave, so the count may sit a particle or two under the cap.
    if ((parts & kWorld) && (!sparks || sparks->particleCount() < kParticles - 5)) {
        state.SkipWithError("the particle system did not reach its steady count");
        return;
    }
    for (auto _ : state) {
        gWindow->PollEvents();
        runtime.Frame(kFrame);
        FinishFrame();
    }
    state.counters["drawCalls"] = renderer.drawCalls();
    state.counters["triangles"] = static_cast<double>(renderer.trianglesDrawn());
    state.counters["msaaSamples"] = renderer.msaaSamples();
    state.counters["particles"] = sparks ? sparks->particleCount() : 0;
    state.counters["uiQuads"] = static_cast<double>(ui.BuildDrawList(Screen::width(), Screen::height()).size());
}

/// The whole busy frame: 60 spheres, the rope, 200 particles and the full-screen UI.
void BM_BusyFrame(benchmark::State& state) { RunFrames(state, kWorld | kUi); }
/// Its parts alone, to see where the time goes.
void BM_WorldOnly(benchmark::State& state) { RunFrames(state, kWorld); }
void BM_UiOnly(benchmark::State& state) { RunFrames(state, kUi); }

BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WorldOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UiOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

/// The console report, plus the ratio of the busy frame to the bare one when both ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    /// Colours only on a terminal (a custom reporter does not follow --benchmark_color).
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.benchmark_name();
            const double ms = run.GetAdjustedRealTime();
            if (name.rfind("BM_ClearAndSwap", 0) == 0) bare_ = ms;
            if (name.rfind("BM_BusyFrame", 0) == 0) busy_ = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (bare_ > 0.0 && busy_ > 0.0) {
            std::printf("Busy frame %.2f ms, clear and swap %.2f ms: %.1fx the bare frame; %s the 16.7 ms budget\n",
                        busy_, bare_, busy_ / bare_, busy_ <= 1000.0 / 60.0 ? "within" : "over");
        }
    }

private:
    double bare_ = 0.0, busy_ = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
    // Our one flag goes before Google Benchmark sees the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--msaa=", 0) == 0) gMsaa = std::atoi(arg.c_str() + 7);
        else argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // SDL falls back to its offscreen driver without a display; that would time a
    // different path than a player's window, so only an explicit SDL_VIDEODRIVER gets it.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "RenderBench: skipped, no display (DISPLAY is not set)\n");
        std::fprintf(stderr, "  run it as: LP_NUM_THREADS=2 xvfb-run -a -s \"-screen 0 1080x1920x24\" %s\n", argv[0]);
        return 0;
    }
    try {
        WindowOptions options;
        options.title = "RenderBench";
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        gWindow = std::make_unique<Window>(options);
    } catch (const DisplayUnavailableError& e) {
        std::fprintf(stderr, "RenderBench: skipped, no display: %s\n", e.what());
        std::fprintf(stderr, "  run it as: LP_NUM_THREADS=2 xvfb-run -a -s \"-screen 0 1080x1920x24\" %s\n", argv[0]);
        return 0;
    }
    if (gWindow->drawableWidth() != kWidth || gWindow->drawableHeight() != kHeight) {
        std::fprintf(stderr, "RenderBench: the window is %dx%d, not %dx%d; is the screen big enough?\n",
                     gWindow->drawableWidth(), gWindow->drawableHeight(), kWidth, kHeight);
    }
    benchmark::AddCustomContext("video driver", SDL_GetCurrentVideoDriver());
    benchmark::AddCustomContext("gl", gWindow->glDescription());
    benchmark::AddCustomContext("msaa", gMsaa < 0 ? "auto" : std::to_string(gMsaa));
    benchmark::AddCustomContext("size", std::to_string(gWindow->drawableWidth()) + "x" +
                                            std::to_string(gWindow->drawableHeight()));
    const char* threads = std::getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("LP_NUM_THREADS", threads ? threads : "(unset)");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    gWindow.reset();
    benchmark::Shutdown();
    return 0;
}
