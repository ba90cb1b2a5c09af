/*
 * Measures frames by reading wall, thread and process clocks at set points and storing the
 * differences in milliseconds. Each frame needs BeginFrame, BeforeSwap and EndFrame in that order,
 * on one thread, because the thread clock counts only its caller. Write then condenses the stored
 * lists into summaries and adds the raw values.
 */
#include "app/FrameStats.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace App {

namespace {

// Nanoseconds as one integer; only differences between readings of the same clock mean anything.
int64_t Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Taken while the program is being loaded, before main: the start of the run.
const int64_t g_processStart = Now(CLOCK_MONOTONIC);

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Nearest-rank quantile on a sorted copy, without interpolation: for 5 values and q 0.9, ceil(4.5)
// - 1 gives index 4, the largest. The clamp keeps q = 0 from giving index -1.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(std::clamp(std::ceil(q * double(values.size())) - 1.0, 0.0, double(values.size() - 1)));
    return values[at];
}

}  // namespace

FrameStats::FrameStats() {
    // Room for 4096 frames, so that until then no list reallocates between the clock readings in
    // EndFrame.
    frameMs_.reserve(4096);
    cpuMs_.reserve(4096);
    processCpuMs_.reserve(4096);
    swapToSwapCpuMs_.reserve(4096);
}

void FrameStats::BeginFrame() {
    frameStart_ = Now(CLOCK_MONOTONIC);
    cpuStart_ = Now(CLOCK_THREAD_CPUTIME_ID);
    // Without a BeforeSwap call the frame's CPU time comes out as 0 rather than being measured
    // from an older frame.
    cpuBeforeSwap_ = cpuStart_;
    processCpuStart_ = Now(CLOCK_PROCESS_CPUTIME_ID);
}

void FrameStats::BeforeSwap() { cpuBeforeSwap_ = Now(CLOCK_THREAD_CPUTIME_ID); }

// Only here are samples stored, so a frame abandoned after BeginFrame leaves no trace.
void FrameStats::EndFrame() {
    const int64_t now = Now(CLOCK_MONOTONIC);
    // Negative means no frame has been shown yet, so the start-up time is set once.
    if (startMs_ < 0.0) {
        startMs_ = Ms(now - g_processStart);
        firstFrameMonotonic_ = now;
    }
    frameMs_.push_back(Ms(now - frameStart_));
    cpuMs_.push_back(Ms(cpuBeforeSwap_ - cpuStart_));
    processCpuMs_.push_back(Ms(Now(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart_));
    const int64_t cpu = Now(CLOCK_THREAD_CPUTIME_ID);
    // The first frame has no predecessor, so this list ends up one entry shorter than the others.
    if (lastSwapCpu_ >= 0) swapToSwapCpuMs_.push_back(Ms(cpu - lastSwapCpu_));
    lastSwapCpu_ = cpu;
}

double FrameStats::Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const size_t mid = values.size() / 2;
    // Partial ordering suffices: the upper middle lands at mid with nothing larger before it. For
    // an even count the lower middle is the maximum of that front part: {4, 1, 3, 2} gives (2 + 3)
    // / 2 = 2.5.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1) return upper;
    return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid)) + upper) / 2.0;
}

void FrameStats::Write(const std::filesystem::path& path) const {
    auto summary = [](const std::vector<double>& v) {
        // Counts frames strictly longer than one 60 Hz period, about 16.67 ms.
        const auto over = std::count_if(v.begin(), v.end(), [](double ms) { return ms > 1000.0 / 60.0; });
        return nlohmann::ordered_json{{"median", Median(v)},
                                      {"p90", Quantile(v, 0.9)},
                                      {"max", v.empty() ? 0.0 : *std::max_element(v.begin(), v.end())},
                                      {"over16_7", over}};
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    nlohmann::ordered_json out{{"frames", frameMs_.size()},
                               {"frameMs", summary(frameMs_)},
                               {"cpuMs", summary(cpuMs_)},
                               {"processCpuMs", summary(processCpuMs_)},
                               {"swapToSwapCpuMs", summary(swapToSwapCpuMs_)},
                               {"startMs", startMs_},
                               {"firstFrameMonotonicNs", firstFrameMonotonic_},
                               {"peakRssKb", usage.ru_maxrss},
                               {"frameTimesMs", frameMs_},
                               {"cpuTimesMs", cpuMs_},
                               {"processCpuTimesMs", processCpuMs_},
                               {"swapToSwapCpuTimesMs", swapToSwapCpuMs_}};
    std::ofstream file(path);
    file << out.dump() << "\n";
    if (!file) throw std::runtime_error("Cannot write frame stats to " + path.string());
}

}  // namespace App
