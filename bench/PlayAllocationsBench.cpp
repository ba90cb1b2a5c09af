// Heap allocations of whole played levels: the real game, headless at 1/60 s frames, the
// autoplay bot riding and fighting through levels 1 and 2 (coins, stage changes, kills,
// the success screen) as a player would. Every operator new is counted from the frame
// after a level's GameStarted to the one that ends it (GameSucceed or GameLosed); the
// reset between levels, which builds the next level, may allocate and is left out.
//
//   PlayedLevelAllocations   allocations over the levels' frames, per frame and in the
//                            worst frame; PLUNGER_ALLOC_TRACE=N prints the stacks of the
//                            first N
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"
#include "bench/CountingAllocator.h"
#include "engine/core/Time.h"
#include "framework/events/Events.h"

namespace {

constexpr int kLevels = 2;
constexpr size_t kMaxFrames = 1 << 16;
std::array<long, kMaxFrames> g_perFrame{};
long g_framesPlayed = 0;
int g_startFrame = -1;

void CountInFrame() { ++g_perFrame[static_cast<size_t>(Engine::Time::frameCount()) % kMaxFrames]; }

void LevelStarted() {
    g_startFrame = Engine::Time::frameCount();
    CountingAllocator::g_counting = true;
}

void LevelEnded() {
    if (!CountingAllocator::g_counting) return;
    CountingAllocator::g_counting = false;
    g_framesPlayed += Engine::Time::frameCount() - g_startFrame + 1;
}

void PlayedLevelAllocations(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("plunger-allocbench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Korvask::Events::GameStarted += &LevelStarted;
    Korvask::Events::GameSucceed += &LevelEnded;
    Korvask::Events::GameLosed += &LevelEnded;
    CountingAllocator::g_onCount = &CountInFrame;
    if (const char* trace = std::getenv("PLUNGER_ALLOC_TRACE")) CountingAllocator::g_traceLeft = std::atol(trace);
    for (auto _ : state) {
        std::string args[] = {"plunger", "--headless", "--autoplay", "--levels", std::to_string(kLevels),
                              "--seed",  "1",          "--data-dir", data.string(),
                              "--assets", PLUNGER_SOURCE_ASSETS};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        App::ParseResult parsed = App::ParseOptions(static_cast<int>(argv.size()), argv.data());
        if (!parsed.options) {
            state.SkipWithError("bad options");
            return;
        }
        App::GameApp app(*parsed.options);
        if (app.Run() != 0) state.SkipWithError("the game's run failed");
    }
    CountingAllocator::g_counting = false;
    std::filesystem::remove_all(data);
    const long total = CountingAllocator::g_allocations.load();
    long worst = 0, frames = 0;
    for (long n : g_perFrame) {
        worst = std::max(worst, n);
        frames += n > 0;
    }
    state.counters["frames_played"] = static_cast<double>(g_framesPlayed);
    state.counters["allocations"] = static_cast<double>(total);
    state.counters["per_frame"] = g_framesPlayed > 0 ? static_cast<double>(total) / static_cast<double>(g_framesPlayed) : 0.0;
    state.counters["worst_frame"] = static_cast<double>(worst);
    state.counters["frames_allocating"] = static_cast<double>(frames);
}

BENCHMARK(PlayedLevelAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
