// The frame the player pays for: the real gameplay scene of an endless run, built as the
// front end builds it, warmed up for a few game minutes with the autopilot at the wheel
// and five more under the timed regime: every hazard sent through its manager every
// 10 s, a draw list each frame. Then the same regime is timed. One iteration is one
// 1/60 s frame (hooks, physics steps, triggers, routines, tweens, UI layout) plus the
// frame's draw list; BM_GameplayFrame times a fixed kTimedFrames of them whatever
// --benchmark_min_time says, so its figures cover the same stretch of play each run
// (a short run's allocation share swung with its length).
//   median_us, p99_us: per-frame wall time over the timed frames (own collection).
//   allocs_per_frame: heap allocations inside the timed frames only (hazards re-sent
//     between frames with the timer paused are not counted).
//   allocating_frames: the share of timed frames with any heap allocation.
//   quiet_allocs_per_frame: the same per frame over the frames that made no object or
//     component (quiet_frames: their share); making one allocates by nature.
// The broadphase and tween figures of the earlier benches, measured again in this world.
#include "app/autopilot.h"
#include "app/reflected_classes.h"
#include "hazards/bear_trap_manager.h"
#include "hazards/heli_manager.h"
#include "hazards/oil_trap_manager.h"
#include "hazards/police_car_manager.h"
#include "hazards/ramps_manager.h"
#include "hazards/tank_manager.h"
#include "hazards/train_manager.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/frame/frame_draw_list.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/services/analytics.h"
#include "platform/tween/detail/tween_system.h"
#include "run/level_manager.h"
#include "scenes/scenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "alloc_counter.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

/// Game seconds of autopilot play before anything is timed.
constexpr double kWarmSeconds = 180;
/// Frames between two rounds of hazards while timing (10 s of game time).
constexpr int kHazardEvery = 600;
/// Rounds of hazards after the autopilot's warm-up, before anything is timed.
constexpr int kWarmRounds = 30;
/// Frames BM_GameplayFrame times: 50 rounds of hazards, over eight minutes of play.
constexpr int kTimedFrames = 30000;

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One endless session for the whole program; every benchmark here reads the same world.
struct GameplayRun {
    std::string dir;
    std::ostringstream out;
    std::unique_ptr<Engine> engine;
    bool ready = false;

    GameplayRun() {
        dir = (fs::temp_directory_path() / ("lr_gameplay_bench_" + std::to_string(::getpid()))).string();
        fs::create_directories(dir);
        Prefs::open(dir);
        registerReflectedClasses();
        engine = std::make_unique<Engine>();
        AnalyticsService::setDataDir(dir);
        registerScenes(*engine);
        engine->loadSceneImmediate(kSceneSplash);
        AutoplayPlan plan;
        plan.mode = AutoplayPlan::Mode::Endless;
        plan.minutes = 1e5;  // never runs out of fuel on purpose
        engine->system<Autopilot>().startSession(plan, out, false);
        // Until the run is on, then kWarmSeconds of it, in headless steps.
        for (int i = 0; i < 100000 && !onRun(); ++i) engine->tick(Engine::kFixedStep);
        if (!onRun()) return;
        const double start = engine->frameTime();
        while (engine->frameTime() - start < kWarmSeconds) {
            engine->tick(Engine::kFixedStep);
            if (!onRun()) return;
        }
        // Then rounds of the timed frames' own regime (every hazard every 10 s, a draw
        // list each frame), so the lists and the recycled storage reach the sizes that
        // regime needs before anything is timed.
        DrawList dl;
        for (int round = 0; round < kWarmRounds && onRun(); ++round) {
            sendHazards();
            for (int i = 0; i < kHazardEvery && onRun(); ++i) frame(&dl);
        }
        ready = onRun();
    }
    ~GameplayRun() {
        engine.reset();
        Prefs::close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    bool onRun() const {
        return engine->activeSceneIndex() == kSceneGameplay && engine->pendingSceneLoad() < 0 && LevelManager::instance;
    }

    // Every hazard the run has, through the managers the schedule uses.
    static void sendHazards() {
        if (auto* m = PoliceCarManager::instance) m->SendPoliceCar();
        if (auto* m = TankManager::instance) m->SendTank();
        if (auto* m = TrainManager::instance) m->SendTrain();
        if (auto* m = OilTrapManager::instance) m->SendOilTrap();
        if (auto* m = BearTrapManager::instance) m->SendBearTrap();
        if (auto* m = HeliManager::instance) m->ShowHeliCopter();
        if (auto* m = RampsManager::instance) m->SendRamp();
    }

    void frame(DrawList* dl) {
        engine->tick(1.0 / 60);
        if (dl) {
            dl->clear();
            buildDrawList(*dl);
        }
    }
};

GameplayRun& run() {
    static GameplayRun r;
    return r;
}

// The shared run, or null with the benchmark marked skipped when it did not come up.
GameplayRun* readyRun(benchmark::State& state) {
    GameplayRun& r = run();
    if (r.ready) return &r;
    state.SkipWithError("the endless run did not come up");
    return nullptr;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

void BM_GameplayFrame(benchmark::State& state) {
    GameplayRun* run = readyRun(state);
    if (!run) return;
    GameplayRun& r = *run;
    DrawList dl;
    r.frame(&dl);  // the draw list's buffers
    std::vector<double> times;
    times.reserve(1 << 20);
    long allocations = 0;
    long allocatingFrames = 0;
    long quietFrames = 0;  // frames that made no object or component
    long quietAllocations = 0;
    long frames = 0;
    bool left = false;
    for (auto _ : state) {
        if (frames % kHazardEvery == kHazardEvery - 1) {
            state.PauseTiming();
            GameplayRun::sendHazards();
            state.ResumeTiming();
        }
        const long a0 = lr::bench::heapAllocations();
        const std::uint64_t births = Entity::birthCount();
        const double t0 = now();
        r.frame(&dl);
        const double t = now() - t0;
        const long allocated = lr::bench::heapAllocations() - a0;
        allocations += allocated;
        if (allocated > 0) ++allocatingFrames;
        if (Entity::birthCount() == births) {
            ++quietFrames;
            quietAllocations += allocated;
        }
        if (times.size() < times.capacity()) times.push_back(t);
        ++frames;
        if (!r.onRun()) left = true;
    }
    state.counters["median_us"] = percentile(times, 0.5) * 1e6;
    state.counters["p99_us"] = percentile(times, 0.99) * 1e6;
    state.counters["max_us"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end()) * 1e6;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    // The share of frames that allocated at all: things made during play (a trap, a ramp,
    // an explosion, a letter) allocate in their frame; every other frame should not.
    state.counters["allocating_frames"] =
        frames ? static_cast<double>(allocatingFrames) / static_cast<double>(frames) : 0;
    state.counters["quiet_allocs_per_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0;
    state.counters["quiet_frames"] = frames ? static_cast<double>(quietFrames) / static_cast<double>(frames) : 0;
    state.counters["draw_cmds"] = static_cast<double>(dl.size());
    state.counters["objects"] = static_cast<double>(r.engine->objects().size());
    state.counters["colliders"] = static_cast<double>(r.engine->system<PhysicsWorld>().colliderCount());
    state.counters["routines"] = static_cast<double>(r.engine->liveRoutines());
    if (left) state.SkipWithError("the run ended while frames were timed (figures include a scene change)");
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);

// The frame's draw list alone (world, then UI), rebuilt on one unchanging frame of the run.
void BM_GameplayDrawList(benchmark::State& state) {
    GameplayRun* run = readyRun(state);
    if (!run) return;
    GameplayRun& r = *run;
    DrawList dl;
    r.frame(&dl);
    const long a0 = lr::bench::heapAllocations();
    long n = 0;
    for (auto _ : state) {
        dl.clear();
        buildDrawList(dl);
        benchmark::DoNotOptimize(dl.cmds().data());
        ++n;
    }
    state.counters["draw_cmds"] = static_cast<double>(dl.size());
    state.counters["visuals"] = static_cast<double>(Visual::all().size());
    state.counters["allocs_per_build"] = n ? static_cast<double>(lr::bench::heapAllocations() - a0) / static_cast<double>(n) : 0;
}
BENCHMARK(BM_GameplayDrawList)->Unit(benchmark::kMicrosecond);

// The frame's draw list as play builds it: between two timed builds the game plays on one
// 1/60 s frame (timer paused), so the camera, the road, the traffic and the hazards have
// moved, the transforms the list reads are stale and the poses it kept for the visuals
// no longer hold, as in the game's own loop. Hazards are sent every 10 s as in
// BM_GameplayFrame.
//   median_us, p99_us: per-build wall time (own collection).
//   visuals_shown: active visuals whose effect is showing (drawn or culled); ns_per_visual:
//   the median over them.
void BM_GameplayDrawListInPlay(benchmark::State& state) {
    GameplayRun* run = readyRun(state);
    if (!run) return;
    GameplayRun& r = *run;
    DrawList dl;
    r.frame(&dl);
    std::vector<double> times;
    times.reserve(1 << 20);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frames % kHazardEvery == kHazardEvery - 1) GameplayRun::sendHazards();
        r.frame(nullptr);
        state.ResumeTiming();
        const double t0 = now();
        dl.clear();
        buildDrawList(dl);
        const double t = now() - t0;
        benchmark::DoNotOptimize(dl.cmds().data());
        if (times.size() < times.capacity()) times.push_back(t);
        ++frames;
    }
    const double median = percentile(times, 0.5) * 1e6;
    const auto shown = static_cast<double>(std::count_if(Visual::all().begin(), Visual::all().end(), [](const Visual* v) {
        return v->isActiveAndEnabled() && v->effectShowing();
    }));
    state.counters["median_us"] = median;
    state.counters["p99_us"] = percentile(times, 0.99) * 1e6;
    state.counters["draw_cmds"] = static_cast<double>(dl.size());
    state.counters["visuals_shown"] = shown;
    state.counters["ns_per_visual"] = shown > 0 ? median * 1e3 / shown : 0;
}
BENCHMARK(BM_GameplayDrawListInPlay)->Unit(benchmark::kMicrosecond);

// The two halves of that list, to tell where its time goes.
void runDrawListPart(benchmark::State& state, void (*build)(DrawList&)) {
    GameplayRun* run = readyRun(state);
    if (!run) return;
    GameplayRun& r = *run;
    DrawList dl;
    r.frame(&dl);
    for (auto _ : state) {
        dl.clear();
        build(dl);
        benchmark::DoNotOptimize(dl.cmds().data());
    }
    state.counters["draw_cmds"] = static_cast<double>(dl.size());
}
void BM_GameplayWorldDrawList(benchmark::State& state) { runDrawListPart(state, buildWorldDrawList); }
void BM_GameplayUiDrawList(benchmark::State& state) { runDrawListPart(state, buildUiDrawList); }
BENCHMARK(BM_GameplayWorldDrawList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameplayUiDrawList)->Unit(benchmark::kMicrosecond);

// One frame's engine and game logic without any draw list.
void BM_GameplayTick(benchmark::State& state) {
    GameplayRun* run = readyRun(state);
    if (!run) return;
    GameplayRun& r = *run;
    long frames = 0;
    for (auto _ : state) {
        if (frames++ % kHazardEvery == kHazardEvery - 1) {
            state.PauseTiming();
            GameplayRun::sendHazards();
            state.ResumeTiming();
        }
        r.frame(nullptr);
    }
}
BENCHMARK(BM_GameplayTick)->Unit(benchmark::kMicrosecond);

// The physics step alone, on the run's own colliders and bodies.
void BM_GameplayPhysicsStep(benchmark::State& state) {
    GameplayRun* run = readyRun(state);
    if (!run) return;
    GameplayRun& r = *run;
    PhysicsWorld& world = r.engine->system<PhysicsWorld>();
    for (auto _ : state) {
        state.PauseTiming();
        r.frame(nullptr);  // the world moves on between measured steps
        state.ResumeTiming();
        world.fixedStep();
    }
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    state.counters["bodies"] = static_cast<double>(world.bodyCount());
}
BENCHMARK(BM_GameplayPhysicsStep)->Unit(benchmark::kMicrosecond);

// The broadphase of the run's colliders: sweep and prune against every pair.
void runPairs(benchmark::State& state, Broadphase b) {
    GameplayRun* run = readyRun(state);
    if (!run) return;
    GameplayRun& r = *run;
    PhysicsWorld& world = r.engine->system<PhysicsWorld>();
    const Broadphase was = world.broadphase();
    world.setBroadphase(b);
    std::vector<ColliderPair> pairs;
    world.queryPairs(pairs);
    for (auto _ : state) {
        pairs.clear();
        world.queryPairs(pairs);
        benchmark::DoNotOptimize(pairs.data());
    }
    world.setBroadphase(was);
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    state.counters["pairs"] = static_cast<double>(pairs.size());
}
void BM_GameplayPairsSweep(benchmark::State& state) { runPairs(state, Broadphase::SweepAndPrune); }
void BM_GameplayPairsBruteForce(benchmark::State& state) { runPairs(state, Broadphase::BruteForce); }
BENCHMARK(BM_GameplayPairsSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameplayPairsBruteForce)->Unit(benchmark::kMicrosecond);

// The tween pass of a frame in the run (every running tween of the scene).
void BM_GameplayTweens(benchmark::State& state) {
    GameplayRun* run = readyRun(state);
    if (!run) return;
    GameplayRun& r = *run;
    TweenSystem& tweens = r.engine->system<TweenSystem>();
    const long a0 = lr::bench::heapAllocations();
    long n = 0;
    for (auto _ : state) {
        tweens.afterRoutines();
        ++n;
    }
    state.counters["tweens"] = static_cast<double>(tweens.liveCount());
    state.counters["allocs_per_pass"] = n ? static_cast<double>(lr::bench::heapAllocations() - a0) / static_cast<double>(n) : 0;
}
BENCHMARK(BM_GameplayTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr

BENCHMARK_MAIN();
