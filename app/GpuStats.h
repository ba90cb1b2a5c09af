#pragma once
// The GPU's work of one windowed run for --gpu-stats: every frame's counts, pass by pass
// (see Engine::GpuCounters), written as one JSON object at exit with what they were
// counted on. PlayBench reads it. Owned by GameApp.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/GpuCounters.h"

namespace Engine {
class Renderer;
}

namespace App {

class GpuStats {
public:
    /// Turns the renderer's counting on (its context must be current).
    explicit GpuStats(Engine::Renderer& renderer);
    /// Keeps the frame the renderer has just drawn.
    void Record();
    /// Writes {"renderer", "width", "height", "samples", "renderScale", "pipelineStatistics",
    /// "samplesPassed", "passes": [names], "frames": [{"viewHidden", "textureBytes",
    /// "<pass>": {"draws", "triangles", "primitives", "fragments", "depthPassed",
    /// "copiedPixels", "uploadBytes"}, ...}]}; -1 marks a count the driver does not give.
    /// Throws std::runtime_error naming the file when it cannot be written.
    void Write(const std::filesystem::path& path) const;

private:
    Engine::Renderer& renderer_;
    std::string glRenderer_;
    std::vector<Engine::GpuCounters::Frame> frames_;
};

}  // namespace App
