// The racing kit's traffic on a running road: the player car on its controller, the
// traffic pool recycling its cars, the player record and the car camera, one frame
// of the real engine per iteration. Reports heap allocations per warm frame.
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/render/render.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Counts heap allocations, so the benchmark shows what a warm frame costs the heap.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace lr {
namespace {

void BM_TrafficFrame(benchmark::State& state) {
    Engine engine;
    Object& car = Object::create("PlayerCar");
    auto& v = car.addComponent<VehicleController>();
    v.setTopSpeed(140);
    v.setSpeed(140);
    car.addComponent<PlayerHandler>();
    Object& pool = Object::create("TrafficPooling");
    auto& traffic = pool.addComponent<TrafficPool>();
    traffic.player = &car;
    traffic.baseCount = static_cast<int>(state.range(0));
    Object& cam = Object::create("MainCamera");
    cam.addComponent<Camera>();
    cam.addComponent<CarCamera>().target = &car;
    // Warm: the pool is built and every car has been recycled at least once.
    for (int i = 0; i < 60 * 30; ++i) engine.tick(1.0 / 60);
    traffic.spawnMoreTraffic();
    traffic.destroyExtraTraffic();
    for (int i = 0; i < 60 * 30; ++i) engine.tick(1.0 / 60);

    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        engine.tick(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
    state.counters["cars"] = static_cast<double>(traffic.activeCount());
}
BENCHMARK(BM_TrafficFrame)->Arg(10)->Arg(40);

}  // namespace
}  // namespace lr

BENCHMARK_MAIN();
