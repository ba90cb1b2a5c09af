/*
 * Gathers the GPU counts of a run in memory and turns them into one JSON object at the end. The
 * constructor switches the renderer's counting on, Record appends a copy of the latest frame's
 * counts, and Write serialises them all. Record has to follow each drawn frame, since it takes
 * whatever the renderer counted last. The renderer is held by reference and must outlive this
 * object.
 */
#include "app/GpuStats.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/platform/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Screen.h"

namespace App {

GpuStats::GpuStats(Engine::Renderer& renderer) : renderer_(renderer) {
    renderer_.gpuCounters().Enable();
    // glGetString gives null on an error, and a std::string must not be built from null, so the
    // name is then left empty.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glRenderer_ = name ? name : "";
    // Room for 4096 frames, about 68 seconds at 60 frames a second, keeps the vector from
    // reallocating in the middle of measured frames; longer runs still grow it.
    frames_.reserve(4096);
}

void GpuStats::Record() { frames_.push_back(renderer_.gpuCounters().last()); }

void GpuStats::Write(const std::filesystem::path& path) const {
    using Engine::GpuCounters;
    nlohmann::ordered_json passes = nlohmann::json::array();
    // The names go out in index order and are the same strings that key the passes inside each
    // frame, so a reader can look a frame's passes up by this list.
    for (size_t p = 0; p < GpuCounters::kPasses; ++p) passes.push_back(GpuCounters::PassName(GpuCounters::Pass(p)));
    nlohmann::ordered_json frames = nlohmann::json::array();
    for (const GpuCounters::Frame& f : frames_) {
        nlohmann::ordered_json frame{{"viewHidden", f.viewHidden}, {"textureBytes", f.textureBytes}};
        for (size_t p = 0; p < GpuCounters::kPasses; ++p) {
            const GpuCounters::PassCounts& c = f.passes[p];
            frame[GpuCounters::PassName(GpuCounters::Pass(p))] = {
                {"draws", c.draws},           {"triangles", c.triangles},       {"primitives", c.primitives},
                {"fragments", c.fragments},   {"depthPassed", c.depthPassed},   {"copiedPixels", c.copiedPixels},
                {"uploadBytes", c.uploadBytes}};
        }
        frames.push_back(std::move(frame));
    }
    // Size, samples and scale are read here, once, so they describe the state at the time of
    // writing and not that of each frame.
    const GpuCounters& counters = renderer_.gpuCounters();
    const nlohmann::ordered_json out{{"renderer", glRenderer_},
                                     {"width", Engine::Screen::width()},
                                     {"height", Engine::Screen::height()},
                                     {"samples", renderer_.msaaSamples()},
                                     {"renderScale", renderer_.renderScale()},
                                     {"pipelineStatistics", counters.pipelineStatistics()},
                                     {"samplesPassed", counters.samplesPassed()},
                                     {"passes", passes},
                                     {"frames", frames}};
    std::ofstream file(path);
    file << out.dump() << "\n";
    // A failed open also leaves the stream in a failed state and turns the writes above into
    // no-ops, so this one check covers it too.
    if (!file) throw std::runtime_error("Cannot write GPU stats to " + path.string());
}

}  // namespace App
