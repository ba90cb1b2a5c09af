#pragma once
// Timings of one run for --frame-stats: every frame's wall time (from its start to the
// frame shown, the pacing sleep left out) and the main thread's CPU time before the
// swap, and the whole process's CPU time over the frame (every thread: a software
// rasteriser's threads included, so it is the work a frame costs, steadier than wall time
// on a busy machine), and the main thread's CPU from one frame shown to the next (the
// pacing wait included: a spinning wait shows there); how long the start took to the first frame shown; the process's peak memory.
// Written as one JSON object at exit. Owned by GameApp.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace App {

class FrameStats {
public:
    FrameStats();

    // Frames
    void BeginFrame();
    /// The frame is drawn; what follows is the swap (or nothing, headless).
    void BeforeSwap();
    /// The frame is shown.
    void EndFrame();

    /// Median of `values` (0 for none).
    static double Median(std::vector<double> values);
    /// Writes {"frames", "frameMs": {median, p90, max, over16_7}, "cpuMs": {...},
    /// "processCpuMs": {...}, "swapToSwapCpuMs": {...}, "startMs", "firstFrameMonotonicNs", "peakRssKb", "frameTimesMs": [...],
    /// "cpuTimesMs": [...], "processCpuTimesMs": [...], "swapToSwapCpuTimesMs": [...]}.
    void Write(const std::filesystem::path& path) const;

private:
    std::vector<double> frameMs_, cpuMs_, processCpuMs_, swapToSwapCpuMs_;
    int64_t lastSwapCpu_ = -1;
    int64_t frameStart_ = 0, cpuStart_ = 0, cpuBeforeSwap_ = 0, processCpuStart_ = 0;
    double startMs_ = -1.0;
    int64_t firstFrameMonotonic_ = 0;
};

}  // namespace App
