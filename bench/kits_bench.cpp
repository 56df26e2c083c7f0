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

#include "alloc_counter.h"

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

    const long before = lr::bench::heapAllocations();
    long frames = 0;
    for (auto _ : state) {
        engine.tick(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(lr::bench::heapAllocations() - before) / static_cast<double>(frames));
    state.counters["cars"] = static_cast<double>(traffic.activeCount());
}
BENCHMARK(BM_TrafficFrame)->Arg(10)->Arg(40)->Arg(160);

}  // namespace
}  // namespace lr

BENCHMARK_MAIN();
