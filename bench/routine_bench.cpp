// Resuming waiting routines against calling plain callbacks, in the same program and the
// same engine frame: 1,000 hosts, each either waiting in a routine for the next frame or
// with an update() hook, advanced by one engine frame per iteration. The frame's fixed
// cost is the same on both sides, so the pair compares what the scheduler adds.
//   allocs_per_frame: heap allocations per frame once warm.
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "alloc_counter.h"

namespace lr {
namespace {

constexpr int kItems = 1000;

long g_count = 0;

class Waiter final : public Component {
public:
    void start() override { startRoutine(loop()); }
    Routine loop() {
        for (;;) {
            co_await nextFrame();
            ++g_count;
        }
    }
};

class Caller final : public Component {
public:
    void update() override { ++g_count; }
};

template <class T>
void runFrames(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kItems; ++i) Object::create("item" + std::to_string(i)).addComponent<T>();
    for (int i = 0; i < 10; ++i) engine.tick(1.0 / 60);
    g_count = 0;
    const long a0 = lr::bench::heapAllocations();
    long frames = 0;
    for (auto _ : state) {
        engine.tick(1.0 / 60);
        ++frames;
    }
    if (g_count != frames * kItems) state.SkipWithError("not every item ran once per frame");
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(lr::bench::heapAllocations() - a0) / static_cast<double>(frames) : 0;
}

void BM_Frame1000WaitingRoutines(benchmark::State& state) { runFrames<Waiter>(state); }
void BM_Frame1000UpdateCallbacks(benchmark::State& state) { runFrames<Caller>(state); }
BENCHMARK(BM_Frame1000WaitingRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame1000UpdateCallbacks)->Unit(benchmark::kMicrosecond);

// The bare floor: 1,000 std::function callbacks in a vector, no engine at all.
void BM_Call1000StdFunctions(benchmark::State& state) {
    std::vector<std::function<void()>> calls;
    for (int i = 0; i < kItems; ++i) calls.emplace_back([] { ++g_count; });
    for (auto _ : state) {
        for (auto& c : calls) c();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Call1000StdFunctions)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr

BENCHMARK_MAIN();
