#pragma once
// Counters the GPU keeps over a stretch of drawing, where the driver has them: primitives
// that leave clipping and fragment-shader invocations (pipeline-statistics queries), and
// samples that pass the depth test (an occlusion query). The desktop's OpenGL has the
// occlusion query and usually the statistics; WebGL2 has neither in counting form, so
// there every count reads as not counted. Reading them waits for the GPU: only a run
// that asks for its counts (--gpu-stats) makes one. Owned by GpuCounters; needs a current
// context while it lives.
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class GpuQueries {
public:
    /// What one stretch counted; -1 where the driver does not count it.
    struct Counts {
        int64_t primitives = -1;     ///< primitives out of clipping (before face culling)
        int64_t fragments = -1;      ///< fragment-shader invocations: fragments rasterised
        int64_t samplesPassed = -1;  ///< samples that passed the depth test (per sample when multisampled)
    };

    GpuQueries();
    ~GpuQueries();
    GpuQueries(const GpuQueries&) = delete;
    GpuQueries& operator=(const GpuQueries&) = delete;

    /// Whether the driver counts primitives and fragments / samples passing depth.
    bool pipelineStatistics() const;
    bool samplesPassed() const;

    /// Starts a stretch; only one is open at a time (Begin ends the open one first).
    void Begin();
    void End();
    /// Waits for every stretch begun since the last Collect and appends their counts to
    /// `out` in the order they were begun.
    void Collect(std::vector<Counts>& out);
    /// Forgets the GL names without deleting them (the context is already gone).
    void Abandon();

    struct Native;

private:
    std::unique_ptr<Native> native_;
};

}  // namespace Engine
