// The physics step on a road-like world: static pickup triggers in five lanes and a
// few cars driving through them, built from real objects and components. Compares the
// sweep-and-prune broadphase with the every-pair reference.
#include "platform/physics/physics.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "alloc_counter.h"

namespace lr {
namespace {

constexpr float kLanes[] = {-4, -2, 0, 2, 4};
constexpr float kRowSpacing = 3;

class Pickup final : public Component {
public:
    void onTriggerEnter(Collider& other) override {
        if (other.compareTag("Player")) ++hits;
    }
    long hits = 0;
};

struct RoadWorld {
    Engine engine;
    std::vector<Rigidbody*> cars;
    float roadLength = 0;

    RoadWorld(int triggers, int carCount) {
        const int rows = (triggers + 4) / 5;
        roadLength = rows * kRowSpacing;
        for (int i = 0; i < triggers; ++i) {
            // As the pools build them: the trigger on a child of the pooled object.
            Object& pooled = Object::create("PoolingObject");
            pooled.transform.setPosition({kLanes[i % 5], 0.5f, (i / 5) * kRowSpacing});
            Object& item = Object::create("Coin", &pooled);
            item.tag = "Coin";
            item.addComponent<SphereCollider>(0.5f, true);
            item.addComponent<Pickup>();
        }
        for (int i = 0; i < carCount; ++i) {
            Object& car = Object::create("Car");
            car.tag = "Player";
            car.transform.setPosition({kLanes[i % 5], 0.5f, roadLength * static_cast<float>(i) / carCount});
            auto& rb = car.addComponent<Rigidbody>();
            rb.setVelocity({0, 0, 15.f + static_cast<float>(i % 4) * 5.f});
            rb.setDrag(0.025f);
            Object& body = Object::create("Body", &car);
            body.addComponent<BoxCollider>(Vec3(1.8f, 1, 4));
            cars.push_back(&rb);
        }
    }

    PhysicsWorld& world() { return engine.system<PhysicsWorld>(); }

    // Keeps the cars on the road for as long as the benchmark runs.
    void wrapCars() {
        for (Rigidbody* rb : cars) {
            const Vec3 p = rb->position();
            if (p.z > roadLength) rb->movePosition({p.x, p.y, p.z - roadLength});
            if (rb->velocity().z < 10) rb->setVelocity({0, 0, 25});
        }
    }

    bool broadphasesAgree() {
        std::vector<ColliderPair> swept;
        std::vector<ColliderPair> brute;
        const Broadphase was = world().broadphase();
        world().setBroadphase(Broadphase::SweepAndPrune);
        world().queryPairs(swept);
        world().setBroadphase(Broadphase::BruteForce);
        world().queryPairs(brute);
        world().setBroadphase(was);
        return swept == brute;
    }
};

void runStep(benchmark::State& state, Broadphase broadphase) {
    RoadWorld road(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PhysicsWorld& world = road.world();
    world.setBroadphase(broadphase);
    for (int i = 0; i < 200; ++i) {  // warm up and check along the way
        road.wrapCars();
        world.fixedStep();
        if (i % 20 == 0 && !road.broadphasesAgree()) {
            state.SkipWithError("the broadphase and the every-pair reference disagree");
            return;
        }
    }
    const long allocationsBefore = lr::bench::heapAllocations();
    long steps = 0;
    for (auto _ : state) {
        road.wrapCars();
        world.fixedStep();
        ++steps;
    }
    const long allocations = lr::bench::heapAllocations() - allocationsBefore;
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    state.counters["contacts"] = static_cast<double>(world.contactCount());
    state.counters["allocs_per_step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0;
}

void BM_PhysicsStepSweep(benchmark::State& state) { runStep(state, Broadphase::SweepAndPrune); }
void BM_PhysicsStepBruteForce(benchmark::State& state) { runStep(state, Broadphase::BruteForce); }

// {triggers, moving cars}
BENCHMARK(BM_PhysicsStepSweep)->Args({256, 16})->Args({512, 0})->Args({512, 16})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepBruteForce)->Args({256, 16})->Args({512, 0})->Args({512, 16})->Unit(benchmark::kMicrosecond);

// The whole frame the game pays for with this world: one tick of one physics step.
void BM_EngineTickWithPhysics(benchmark::State& state) {
    RoadWorld road(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 200; ++i) road.engine.tick(Engine::kFixedStep);
    for (auto _ : state) {
        road.wrapCars();
        road.engine.tick(Engine::kFixedStep);
    }
}
BENCHMARK(BM_EngineTickWithPhysics)->Args({256, 16})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr

BENCHMARK_MAIN();
