// Per-frame cost of 1,000 running float tweens: our TweenEngine against the same count of
// tweeny tweens stepped by the same 1/60 s. Both write every value into a plain array.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"

namespace {

constexpr int TweenCount = 1000;
constexpr float FrameDelta = 1.0f / 60.0f;
constexpr float TweenSeconds = 2.0f;

void OurTweens(benchmark::State& state, Engine::Ease ease) {
    Engine::TweenEngine engine;
    Engine::TweenEngine::SetCurrent(&engine);
    engine.SetCapacity(TweenCount, 0);
    std::vector<float> values(TweenCount, 0.0f);
    for (int i = 0; i < TweenCount; ++i) {
        float* slot = &values[i];
        // Endless loops keep all of them running however long the benchmark takes.
        Engine::Tween::To<float>([slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f, TweenSeconds)
            ->SetEase(ease)
            .SetLoops(-1);
    }
    for (auto _ : state) {
        engine.Update(Engine::UpdateType::Normal, FrameDelta, FrameDelta);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TweenCount);
    Engine::TweenEngine::SetCurrent(nullptr);
}

template <typename Easing>
void TweenyTweens(benchmark::State& state, Easing ease) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(TweenCount);
    for (int i = 0; i < TweenCount; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(static_cast<int>(TweenSeconds * 1000)).via(ease));
    std::vector<float> values(TweenCount, 0.0f);
    // tweeny steps by a share of the whole tween; this is the same 1/60 s.
    const float share = FrameDelta / TweenSeconds;
    for (auto _ : state) {
        for (int i = 0; i < TweenCount; ++i) {
            tweeny::tween<float>& t = tweens[i];
            if (t.progress() >= 1.0f) t.seek(0.0f, true);  // loop like ours
            values[i] = t.step(share, true);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TweenCount);
}

void BM_OurTweensLinear(benchmark::State& state) { OurTweens(state, Engine::Ease::Linear); }
void BM_TweenyTweensLinear(benchmark::State& state) { TweenyTweens(state, tweeny::easing::linear); }
void BM_OurTweensOutQuad(benchmark::State& state) { OurTweens(state, Engine::Ease::OutQuad); }
void BM_TweenyTweensOutQuad(benchmark::State& state) {
    TweenyTweens(state, tweeny::easing::quadraticOut);
}

}  // namespace

BENCHMARK(BM_OurTweensLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenyTweensLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurTweensOutQuad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenyTweensOutQuad)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
