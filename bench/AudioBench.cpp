// What the mixer costs for 10 ms of audio (480 frames) with 32 voices playing, against
// a plain sum of the same voices' samples into a stereo buffer; and what synthesising
// every effect of the game costs at start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundRecipe.h"

namespace {

constexpr int kFrames = 480;  // 10 ms at 48 kHz
constexpr int kVoices = 32;
constexpr int kClipFrames = 48000 * 4;

std::vector<std::shared_ptr<const Engine::SoundClip>> Clips() {
    std::vector<std::shared_ptr<const Engine::SoundClip>> clips;
    for (int v = 0; v < kVoices; ++v) {
        std::vector<float> s(kClipFrames);
        std::uint32_t x = 12345u + v;
        for (float& f : s) {
            x = x * 1664525u + 1013904223u;
            f = static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
        }
        clips.push_back(std::make_shared<const Engine::SoundClip>("noise", std::move(s)));
    }
    return clips;
}

void BM_Mixer32Voices(benchmark::State& state) {
    const auto clips = Clips();
    Engine::Mixer mixer;
    std::vector<float> out(2 * kFrames);
    int rendered = 0;
    auto start = [&] {
        for (int v = 0; v < kVoices; ++v) {
            Engine::VoiceSettings s;
            s.volume = 0.5f + 0.01f * v;
            s.pan = (v % 5) * 0.5f - 1.0f;
            s.pitch = 0.9f + 0.01f * v;  // random-looking pitches, as the table gives
            mixer.Play(clips[v], s);
        }
        rendered = 0;
    };
    start();
    for (auto _ : state) {
        mixer.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        // Keep all 32 playing: restart them before the shortest (pitched up) ends.
        if (++rendered * kFrames > kClipFrames / 2) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}
BENCHMARK(BM_Mixer32Voices);

/// The bare limit: every voice's next 480 samples added into both channels.
void BM_PlainSum32Voices(benchmark::State& state) {
    const auto clips = Clips();
    std::vector<float> out(2 * kFrames);
    int position = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const float* src = clips[v]->samples().data() + position;
            for (int i = 0; i < kFrames; ++i) {
                out[2 * i] += src[i];
                out[2 * i + 1] += src[i];
            }
        }
        benchmark::DoNotOptimize(out.data());
        position += kFrames;
        if (position + kFrames > kClipFrames) position = 0;
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}
BENCHMARK(BM_PlainSum32Voices);

/// What starting one voice costs on the main thread: the explosion (1.1 s) at a varied
/// pitch is resampled once when it starts, so that mixing it stays a multiply-add.
void BM_PlayPitchedExplosion(benchmark::State& state) {
    Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
    const auto boom = Engine::SoundRecipe::Load("audio/effects/BarrelExplosion.json").MakeClip("BarrelExplosion");
    Engine::Resources::Clear();
    Engine::Mixer mixer;
    Engine::VoiceSettings s;
    s.pitch = 1.07f;
    for (auto _ : state) benchmark::DoNotOptimize(mixer.Play(boom, s));
}
BENCHMARK(BM_PlayPitchedExplosion)->Unit(benchmark::kMicrosecond);

/// Every recipe of the game, parsed and synthesised, as start-up does it.
void BM_SynthesiseEveryEffect(benchmark::State& state) {
    namespace fs = std::filesystem;
    Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(PLUNGER_SOURCE_ASSETS) / "audio/effects")) {
        files.push_back("audio/effects/" + entry.path().filename().string());
    }
    for (auto _ : state) {
        for (const std::string& f : files) {
            auto clip = Engine::SoundRecipe::Load(f).MakeClip(f);
            benchmark::DoNotOptimize(clip);
        }
    }
    state.counters["effects"] = static_cast<double>(files.size());
    Engine::Resources::Clear();
}
BENCHMARK(BM_SynthesiseEveryEffect)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
