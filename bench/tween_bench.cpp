// Our tween system against tweeny (a header-only tween library) on the work the game
// does most: many float tweens advancing each frame, and starting one more.
//   updates_per_ms: single-tween updates (advance, ease, interpolate, write) per ms.
//   allocs_per_start: heap allocations per started tween (pools warm).
//   allocs_per_frame: heap allocations per update of every running tween.
#include "platform/core/engine.h"
#include "platform/tween/detail/tween_system.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <tweeny/tweeny.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

// Every heap allocation in the process passes here, so a benchmark can count its own.
#include "alloc_counter.h"

namespace {

struct Host : lr::Component {};

// A live engine with one tween owner; frames are driven by hand.
struct World {
    lr::Engine engine;
    Host& host = lr::Object::create("host").addComponent<Host>();
    World() { engine.tick(1.0 / 60); }  // sets the frame delta the tween update reads
};

void setRate(benchmark::State& state, double updatesPerIteration) {
    state.counters["updates_per_ms"] = benchmark::Counter(
        updatesPerIteration * static_cast<double>(state.iterations()) / 1000.0,
        benchmark::Counter::kIsRate);
}

void BM_Ours_Update(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    World w;
    std::vector<float> values(n, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        lr::tween::to(w.host, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1e6f);
    }
    lr::TweenSystem& sys = lr::TweenSystem::get();
    sys.afterRoutines();  // first update: merge and read start values
    const long allocsBefore = lr::bench::heapAllocations();
    for (auto _ : state) {
        sys.afterRoutines();
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    setRate(state, static_cast<double>(n));
    state.counters["allocs_per_frame"] =
        static_cast<double>(lr::bench::heapAllocations() - allocsBefore) / static_cast<double>(state.iterations());
}

// Same work as ours: each tween writes its value through a setter into its own float.
void BM_Tweeny_Update(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(n, 0.f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        tweens.push_back(tweeny::from(0.f).to(1.f).during(60000).via(tweeny::easing::linear).onStep(
            [v](float x) {
                *v = x;
                return false;
            }));
    }
    std::uint32_t steps = 0;
    for (auto _ : state) {
        for (auto& t : tweens) t.step(1);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        if (++steps == 50000) {  // stay well inside tweeny's 16-bit segment length
            state.PauseTiming();
            for (auto& t : tweens) t.seek(0.f, true);
            steps = 0;
            state.ResumeTiming();
        }
    }
    setRate(state, static_cast<double>(n));
}

// Less work than ours, for reference: the caller stores the returned value itself, no
// setter call.
void BM_Tweeny_UpdateNoSetter(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(n, 0.f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.f).to(1.f).during(60000).via(tweeny::easing::linear));
    std::uint32_t steps = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) values[i] = tweens[i].step(1);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        if (++steps == 50000) {
            state.PauseTiming();
            for (auto& t : tweens) t.seek(0.f);
            steps = 0;
            state.ResumeTiming();
        }
    }
    setRate(state, static_cast<double>(n));
}

constexpr int kStartBatch = 1000;

void BM_Ours_Start(benchmark::State& state) {
    World w;
    lr::TweenSystem& sys = lr::TweenSystem::get();
    std::vector<float> values(kStartBatch, 0.f);
    std::vector<lr::Tween> started;
    started.reserve(kStartBatch);
    auto recycle = [&] {
        for (auto& t : started) t.kill();
        started.clear();
        sys.afterRoutines();
    };
    // Warm the pools: records, active and pending lists.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kStartBatch; ++i) {
            float* v = &values[static_cast<std::size_t>(i)];
            started.push_back(lr::tween::to(w.host, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f));
        }
        sys.afterRoutines();
        recycle();
    }
    const long allocsBefore = lr::bench::heapAllocations();
    int i = 0;
    for (auto _ : state) {
        float* v = &values[static_cast<std::size_t>(i)];
        started.push_back(lr::tween::to(w.host, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f)
                              .ease(lr::Ease::OutBack)
                              .onComplete([v] { *v = 2; }));
        if (++i == kStartBatch) {
            state.PauseTiming();
            recycle();
            i = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_start"] =
        static_cast<double>(lr::bench::heapAllocations() - allocsBefore) / static_cast<double>(state.iterations());
}

void BM_Tweeny_Start(benchmark::State& state) {
    std::vector<tweeny::tween<float>> started;
    started.reserve(kStartBatch);
    std::vector<float> values(kStartBatch, 0.f);
    const long allocsBefore = lr::bench::heapAllocations();
    int i = 0;
    for (auto _ : state) {
        float* v = &values[static_cast<std::size_t>(i)];
        started.push_back(tweeny::from(0.f)
                              .to(1.f)
                              .during(1000)
                              .via(tweeny::easing::backOut)
                              .onStep([v](float x) {
                                  *v = x;
                                  return false;
                              }));
        if (++i == kStartBatch) {
            state.PauseTiming();
            started.clear();
            i = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_start"] =
        static_cast<double>(lr::bench::heapAllocations() - allocsBefore) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_Ours_Update)->Arg(10000)->Arg(64000);
BENCHMARK(BM_Tweeny_Update)->Arg(10000)->Arg(64000);
BENCHMARK(BM_Tweeny_UpdateNoSetter)->Arg(10000)->Arg(64000);
BENCHMARK(BM_Ours_Start);
BENCHMARK(BM_Tweeny_Start);

BENCHMARK_MAIN();
