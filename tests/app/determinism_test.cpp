// Two headless autopilot runs with the same seed, each in an engine and a store of its
// own, end in the same state: every object's name, activity and position, the run's
// figures and every stored key and value hash alike. A third run with another seed
// shows the hash does see the play.
#include "app/autopilot.h"
#include "app/reflected_classes.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"
#include "run/level_manager.h"
#include "scenes/scenes.h"
#include "support/temp_dir.h"
#include "vehicle/coins_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void str(std::string_view s) {
        bytes(s.data(), s.size());
        bytes("", 1);
    }
    template <class T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
};

struct Outcome {
    std::uint64_t hash = 0;       // the world, the run and the store
    std::uint64_t worldHash = 0;  // the world and the run alone
    std::vector<std::string> store;  // "key=value", sorted by key
    int objects = 0;
    float runSeconds = 0;
    std::string summary;
};

// An endless autopilot session, as the front end starts it headless, for gameSeconds of
// engine time after the run comes up.
Outcome playEndless(std::uint64_t seed, double gameSeconds) {
    const TempDir tmp("lr_determinism_");
    const std::string dir = tmp.path().string();
    Application::reset();
    Prefs::resetForTests();
    Random::global().reseed(seed);
    Prefs::open(dir);
    registerReflectedClasses();
    Outcome o;
    {
        Engine engine;
        AnalyticsService::setDataDir(dir);
        registerScenes(engine);
        engine.loadSceneImmediate(kSceneSplash);
        std::ostringstream out;
        AutoplayPlan plan;
        plan.mode = AutoplayPlan::Mode::Endless;
        plan.minutes = 60;
        plan.seeds = {seed};
        engine.system<Autopilot>().startSession(plan, out, false);
        auto onRun = [&] { return engine.activeSceneIndex() == kSceneGameplay && LevelManager::instance; };
        for (int i = 0; i < 100000 && !onRun(); ++i) engine.tick(Engine::kFixedStep);
        EXPECT_TRUE(onRun()) << "the endless run never came up";
        const double start = engine.frameTime();
        while (engine.frameTime() - start < gameSeconds) engine.tick(Engine::kFixedStep);

        Hash h;
        for (const Object* obj : engine.objects()) {
            h.str(obj->name);
            h.value(obj->activeInHierarchy());
            const Vec3 p = obj->transform.position();
            h.value(p.x);
            h.value(p.y);
            h.value(p.z);
        }
        if (const LevelManager* run = LevelManager::instance) {
            h.value(run->timeTookFloat);
            h.value(run->DestroyedCars);
            o.runSeconds = run->timeTookFloat;
        }
        if (const CoinsManager* c = CoinsManager::instance) h.value(c->coinsCollected);
        o.worldHash = h.h;
        Prefs::flush();
        for (const std::string& key : Prefs::keys()) {
            // The wheel's last free turn is stamped with the real date and time, by design.
            if (key == "LastFreeTurnTimeTicks") continue;
            h.str(key);
            const std::string v = Prefs::typeOf(key) == PrefType::Int ? std::to_string(Prefs::getInt(key))
                                                                      : Prefs::getString(key);
            h.str(v);
            o.store.push_back(key + "=" + v);
        }
        o.hash = h.h;
        o.objects = static_cast<int>(engine.objects().size());
        o.summary = out.str();
        Application::notifyQuit();
    }
    Prefs::resetForTests();
    return o;
}

TEST(DeterminismTest, SameSeedSameStateAfterAMinuteOfAutopilot) {
    const Outcome a = playEndless(7, 60);
    const Outcome b = playEndless(7, 60);
    EXPECT_GT(a.runSeconds, 30) << "the run should be well under way";
    EXPECT_GT(a.objects, 100);
    EXPECT_EQ(a.objects, b.objects);
    EXPECT_EQ(a.summary, b.summary);
    EXPECT_EQ(a.worldHash, b.worldHash) << "two runs with seed 7 left the world in different states";
    EXPECT_EQ(a.store, b.store);
    EXPECT_EQ(a.hash, b.hash) << "two runs with seed 7 left different stores";
    const Outcome c = playEndless(8, 60);
    EXPECT_NE(a.hash, c.hash) << "another seed should change the play, or the hash sees nothing";
}

}  // namespace
}  // namespace lr::test
