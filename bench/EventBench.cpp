// What a catalogue raise costs against calling the same handlers directly: 1 and 10
// handlers, without payload and with an int payload, with no raise observer installed.
#include <benchmark/benchmark.h>

#include <array>

#include "framework/events/Event.h"

namespace {

// Handlers live behind a non-inlined call so the direct loop does the same work as the
// event: one real call per handler.
struct Handler {
    int count = 0;
    [[gnu::noinline]] void OnRaise() {
        ++count;
        benchmark::DoNotOptimize(count);
    }
    [[gnu::noinline]] void OnValue(int value) {
        count += value;
        benchmark::DoNotOptimize(count);
    }
};

void BM_EventRaise(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::array<Handler, 10> targets{};
    Korvask::Event<> event{"Bench"};
    for (int i = 0; i < handlers; ++i) event += Korvask::Bind(&targets[static_cast<std::size_t>(i)], &Handler::OnRaise);
    for (auto _ : state) event.Call();
    state.SetItemsProcessed(state.iterations() * handlers);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(10);

void BM_DirectCall(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::array<Handler, 10> targets{};
    Handler* base = targets.data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(base);
        for (int i = handlers; i-- > 0;) base[i].OnRaise();
    }
    state.SetItemsProcessed(state.iterations() * handlers);
}
BENCHMARK(BM_DirectCall)->Arg(1)->Arg(10);

void BM_EventRaiseInt(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::array<Handler, 10> targets{};
    Korvask::Event<int> event{"BenchInt"};
    for (int i = 0; i < handlers; ++i) event += Korvask::Bind(&targets[static_cast<std::size_t>(i)], &Handler::OnValue);
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        event.Call(value);
    }
    state.SetItemsProcessed(state.iterations() * handlers);
}
BENCHMARK(BM_EventRaiseInt)->Arg(1)->Arg(10);

void BM_DirectCallInt(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::array<Handler, 10> targets{};
    Handler* base = targets.data();
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(base);
        benchmark::DoNotOptimize(value);
        for (int i = handlers; i-- > 0;) base[i].OnValue(value);
    }
    state.SetItemsProcessed(state.iterations() * handlers);
}
BENCHMARK(BM_DirectCallInt)->Arg(1)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
