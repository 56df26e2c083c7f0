// The day and night cycle: the phase order and lengths, the colours each change fades
// to, the headlights, the pause, a cycle switched off by the scene, and the gameplay
// scene's wiring.
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "presentation/day_and_night_cycle.h"
#include "run/level_manager.h"
#include "scenes/gameplay_daynight.h"
#include "scenes/scenes.h"
#include "support/world.h"
#include "vehicle/controller_manager.h"
#include "vehicle/player_car.h"

#include <stdexcept>

namespace lr::test {
namespace {

constexpr Rgba kDayLight{1, 1, 0.9f, 1}, kNightLight{0.2f, 0.2f, 0.5f, 1};
constexpr Rgba kDayFog{0.6f, 0.8f, 1, 1}, kNightFog{0.05f, 0.05f, 0.1f, 1};
constexpr Rgba kDayAmbient{0.7f, 0.7f, 0.7f, 1}, kNightAmbient{0.1f, 0.1f, 0.2f, 1};
// The starting grey differs from each day and night colour, so a colour that was never touched can
// be told from one that was faded.
constexpr Rgba kStart{0.3f, 0.3f, 0.3f, 1};

// Throws because a function that returns a reference cannot use the ASSERT macros, which return
// without a value. The exception ends the test before an empty handle is dereferenced.
template <class T>
T& must(const Weak<T>& w) {
    T* p = w.get();
    if (!p) throw std::runtime_error("a handle the test needs is empty");
    return *p;
}

void expectColour(const Rgba& got, const Rgba& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}

// Builds by hand the light, camera, car and cycle that the gameplay scene would supply. No frame
// runs in the constructor, so each test can still choose currentCycle and cycleTime before the
// cycle first updates.
class DayNightTest : public WorldTest {
protected:
    DayNightTest() {
        // The render settings are static and outlive a test, so they are reset both here and in
        // the destructor.
        RenderSettings::reset();
        RenderSettings::fogColor = kStart;
        RenderSettings::ambientLight = kStart;
        sun = &Object::create("Sun").addComponent<Light>();
        sun->color = kStart;
        cam = &Object::create("Camera").addComponent<Camera>();
        cam->backgroundColor = kStart;
        Object& controls = Object::create("ControllerManager");
        controls.addComponent<ControllerManager>();
        Object& car = Object::create("Car");
        headLights = &Object::create("CarHeadLights", &car);
        car.addComponent<PlayerCar>().CarHeadLights = Weak<Object>(headLights);

        Object& o = Object::create("DayAndNightCycle");
        cycle = &o.addComponent<DayAndNightCycle>();
        cycle->Maincolor = Weak<Camera>(cam);
        cycle->DirectionalLight = Weak<Light>(sun);
        cycle->DayDirectionalLightcolor = kDayLight;
        cycle->NightDirectionalLightcolor = kNightLight;
        cycle->DayFogColor = kDayFog;
        cycle->NightFogColor = kNightFog;
        cycle->DayAmbientColor = kDayAmbient;
        cycle->NightAmbientColor = kNightAmbient;
    }
    ~DayNightTest() override { RenderSettings::reset(); }

    // Valid only once a fade has finished. The camera background is expected to match the fog
    // colour, as it has no colour pair of its own.
    void expectPhase(bool night) {
        expectColour(sun->color, night ? kNightLight : kDayLight, "sun");
        expectColour(RenderSettings::fogColor, night ? kNightFog : kDayFog, "fog");
        expectColour(RenderSettings::ambientLight, night ? kNightAmbient : kDayAmbient, "ambient");
        expectColour(cam->backgroundColor, night ? kNightFog : kDayFog, "camera");
        EXPECT_EQ(headLights->activeSelf(), night);
    }
    // Counts phase changes by their log line. The text must match what the cycle logs letter for
    // letter, odd spelling included.
    int changes() {
        int n = 0;
        for (const auto& line : Log::lastLines(Log::count()))
            if (line == "Changing Cuycle") ++n;
        return n;
    }

    Light* sun = nullptr;
    Camera* cam = nullptr;
    Object* headLights = nullptr;
    DayAndNightCycle* cycle = nullptr;
};

TEST_F(DayNightTest, NightFirstThenDayAfter15sThenNightAfter45sWithOneSecondFades) {
    // Phase 2 leads to night and phase 1 to day; the field is switched at each change, so it reads
    // 1 during the night.
    cycle->currentCycle = 2;
    cycle->cycleTime = 5;  // only the first wait
    frames(1);
    ASSERT_EQ(DayAndNightCycle::instance, cycle);
    advance(4.95);
    expectColour(sun->color, kStart, "sun before the change");
    EXPECT_EQ(changes(), 0);

    advance(0.55);  // half way through the fade
    EXPECT_EQ(changes(), 1);
    EXPECT_TRUE(headLights->activeSelf());
    // Half way between blue 0.3 and 0.1 is 0.2.
    EXPECT_NEAR(RenderSettings::fogColor.b, (kStart.b + kNightFog.b) / 2, 0.03f);
    // About 6.1 s have passed: the 5 s wait, the 1 s fade and a small margin.
    advance(0.6);
    expectPhase(true);
    EXPECT_EQ(cycle->currentCycle, 1);

    advance(15 - 1.2);  // 19.9 s: still night
    EXPECT_EQ(changes(), 1);
    // Day begins at 20 s and its fade ends at 21 s, just before this step ends at about 21.1 s.
    advance(1.2);
    EXPECT_EQ(changes(), 2);
    expectPhase(false);
    EXPECT_EQ(cycle->currentCycle, 2);

    advance(45 - 1.3);  // 64.9 s: still day
    EXPECT_EQ(changes(), 2);
    advance(1.3);
    EXPECT_EQ(changes(), 3);
    expectPhase(true);
}

// Phase 0 logs one change when its wait ends, then neither fades a colour nor starts another wait
// in the 120 s.
TEST_F(DayNightTest, AnyOtherPhaseKeepsTheStartingColoursForTheWholeRun) {
    cycle->currentCycle = 0;
    cycle->cycleTime = 1;
    headLights->setActive(false);
    advance(120);
    EXPECT_EQ(changes(), 1);
    expectColour(sun->color, kStart, "sun");
    expectColour(RenderSettings::fogColor, kStart, "fog");
    expectColour(cam->backgroundColor, kStart, "camera");
}

TEST_F(DayNightTest, ThePausedGameHoldsTheClockAndTheFade) {
    cycle->currentCycle = 1;
    cycle->cycleTime = 2;
    // Stops about half way through the day fade, which began at 2 s, so the pause is tested on a
    // running fade and not only on the wait.
    advance(2.5);
    engine.setTimeScale(0);
    const Rgba held = RenderSettings::fogColor;
    advance(60);
    EXPECT_EQ(changes(), 1);
    expectColour(RenderSettings::fogColor, held, "fog");
    engine.setTimeScale(1);
    // About 0.5 s of the fade was left, so 0.6 s of game time finishes it if the 60 paused seconds
    // counted for nothing.
    advance(0.6);
    expectPhase(false);
}

// Uses the plain world fixture because the loaded scene brings its own light, camera, car and
// cycle, whose wiring is what is being checked.
TEST_F(WorldTest, TheGameplaySceneRunTurnsToNightAfter45sWithItsOwnLightAndCamera) {
    Prefs::resetForTests();
    Prefs::setInt("dailyon", 1);
    Prefs::setInt("FirstTime", 2);
    registerScenes(engine);
    engine.loadSceneImmediate(kSceneGameplay);
    ASSERT_NE(LevelManager::instance, nullptr);
    DayAndNightCycle* cycle = DayAndNightCycle::instance;
    ASSERT_NE(cycle, nullptr);
    Light& sun = must(cycle->DirectionalLight);
    EXPECT_NE(sun.getComponent<DirectionalLightRT>(), nullptr);
    Camera& cam = must(cycle->Maincolor);
    expectColour(RenderSettings::fogColor, cycle->DayFogColor, "day fog at entry");

    // 45 s of day, 1 s of fade and half a second to spare.
    advance(46.5);
    expectColour(sun.color, cycle->NightDirectionalLightcolor, "sun");
    expectColour(cam.backgroundColor, cycle->NightFogColor, "camera");
    ASSERT_NE(ControllerManager::instance, nullptr);
    const PlayerCar& car = must(ControllerManager::instance->playerCar);
    EXPECT_TRUE(must(car.CarHeadLights).activeSelf());
    // Saved values and render settings are shared by the whole process, so both are put back for
    // the tests that follow.
    Prefs::resetForTests();
    RenderSettings::reset();
}

}  // namespace
}  // namespace lr::test
