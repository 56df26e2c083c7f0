/*
 * Checks how the engine turns frame time into fixed steps, when scene loads take effect, and
 * several small core services. Fixed steps follow the scaled clock, while unscaled time keeps the
 * full length of a frame. A scene request is held until the end of the tick, so its caller can
 * finish its update first. The log, application and wall clock keep process-wide state, so their
 * tests put back the settings they change.
 */
#include "support/world.h"

namespace lr {
namespace {

using test::WorldTest;

struct StepCounter : Component {
    int steps = 0;
    float stepDelta = 0;
    void fixedUpdate() override {
        ++steps;
        // Inside fixedUpdate deltaTime is the length of the step, not of the frame, and this
        // records it for the check.
        stepDelta = Time::deltaTime();
    }
};

class Clocks : public WorldTest {
protected:
    // Members are initialised after the base class, so the world already exists when this object
    // is created.
    StepCounter& counter = Object::create("c").addComponent<StepCounter>();
};

TEST_F(Clocks, StepsFollowTheScaledClock) {
    struct Case {
        float scale;
        double seconds;
        int steps;
    };
    // One physics step lasts 0.02 s whatever the scale; the scale only changes how many run.
    const Case cases[] = {{1, 1.0, 50}, {0, 10.0, 0}, {0.5f, 1.0, 25}, {0.001f, 40.0, 2}, {2, 1.0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        counter.steps = 0;
        engine.setTimeScale(c.scale);
        advance(c.seconds);
        // One step either way is allowed, since rounding and time left over from the previous case
        // decide whether the last step still fits.
        EXPECT_NEAR(counter.steps, c.steps, 1);
        // At scale 0 no step is expected, and stepDelta would still hold the previous case's
        // value.
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(counter.stepDelta, 0.02f);
        }
    }
}

TEST_F(Clocks, FramesAsLongAsTheStepRunOneStepEach) {
    // Rounding in the accumulated time must neither lose nor add a step over the 1000 frames.
    frames(1000, Engine::kFixedStep);
    EXPECT_EQ(counter.steps, 1000);
}

TEST_F(Clocks, ALongFrameIsCapped) {
    // Five seconds would be 250 steps. The cap keeps one slow frame from causing a still slower
    // one.
    engine.tick(5.0);
    EXPECT_LE(counter.steps, engine.maxStepsPerFrame);
    EXPECT_NEAR(engine.unscaledTime(), 5.0, 1e-9);
    EXPECT_LT(engine.frameTime(), 0.34);  // the scaled clock counts at most a third of a second
}

TEST_F(Clocks, BadTimeScaleIsRefused) {
    engine.setTimeScale(-1);
    // A negative scale becomes 0, which stops the scaled clock, and a log line reports it.
    EXPECT_EQ(engine.timeScale(), 0);
    EXPECT_TRUE(Log::contains("Time scale"));
}

class Scenes : public WorldTest {
protected:
    Scenes() {
        // Each scene creates one root named after its index, so the root that exists shows which
        // scene is loaded. The index is captured by value because the builder runs after the loop
        // has ended.
        for (int i = 0; i < 3; ++i)
            engine.registerScene(i, "S" + std::to_string(i), [i] { Object::create("root" + std::to_string(i)); });
        engine.loadSceneImmediate(0);
    }
};

TEST_F(Scenes, LoadTakesEffectAtTheFrameEndAndTheFirstRequestWins) {
    struct Caller : Component {
        bool after = false;
        void update() override {
            SceneManager::loadScene(1);
            SceneManager::loadScene(2);
            after = true;  // the caller carries on
        }
    };
    // The caller lives in scene 0 and is destroyed with it during the tick, so c must not be read
    // afterwards.
    auto& c = engine.findAll("root0")[0]->addComponent<Caller>();
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    engine.tick(1.0 / 60);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.activeSceneName(), "S1");
    EXPECT_TRUE(engine.findAll("root0").empty());
    EXPECT_EQ(engine.findAll("root1").size(), 1u);
    (void)c;
}

TEST_F(Scenes, KeptObjectsSurviveAndGameTimeGoesOn) {
    auto& keep = Object::create("keep");
    keep.dontDestroyOnLoad();
    // Not marked itself; it survives because its parent does.
    Object::create("child", &keep);
    advance(1);
    const double before = engine.time();
    engine.loadScene(2);
    engine.tick(1.0 / 60);
    EXPECT_EQ(engine.findAll("keep").size(), 1u);
    EXPECT_EQ(engine.findAll("child").size(), 1u);
    EXPECT_GT(engine.time(), before);
}

TEST_F(Scenes, UnknownSceneIsIgnoredWithALogLine) {
    engine.loadScene(9);
    engine.tick(1.0 / 60);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_TRUE(Log::contains("build index 9"));
}

TEST(RandomTest, RangesAndSeeds) {
    Random r(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = r.range(0, 3);
        // The integer range leaves out its upper bound, so 3 never comes up, while the float range
        // may reach it.
        ASSERT_TRUE(v >= 0 && v < 3);
        const float f = r.range(2.f, 4.f);
        ASSERT_TRUE(f >= 2.f && f <= 4.f);
    }
    EXPECT_EQ(r.range(5, 5), 5);
    // An empty or reversed range gives the lower bound.
    EXPECT_EQ(r.range(5, 2), 5);
    Random a(99), b(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.nextU64(), b.nextU64());
}

TEST(LogTest, MutedOutputIsStillCaptured) {
    Log::clearCapture();
    // Muting stops the output to stderr only; the line still reaches the capture that contains()
    // and lastLines() read.
    Log::setEnabled(false);
    testing::internal::CaptureStderr();
    Log::info("quiet {}", 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    Log::setEnabled(true);
    EXPECT_TRUE(Log::contains("quiet 42"));
    EXPECT_EQ(Log::lastLines(1).at(0), "quiet 42");
}

TEST(ApplicationTest, OpenedUrlsKeepTheLastTenAndFlushHooksRunOnPause) {
    Application::reset();
    for (int i = 0; i < 12; ++i) Application::openURL("u" + std::to_string(i));
    EXPECT_EQ(Application::openedUrls().size(), 10u);
    // Of u0 to u11 the two oldest are dropped, which leaves u2 in front.
    EXPECT_EQ(Application::openedUrls().front(), "u2");
    int flushed = 0;
    const int hook = Application::addFlushHook([&] { ++flushed; });
    Application::notifyPause(true);
    Application::notifyPause(false);
    Application::notifyQuit();
    // The hook refers to the local flushed, so it must be removed before the test returns.
    Application::removeFlushHook(hook);
    Application::notifyQuit();
    // One flush for going into pause and one for the first quit. Resuming does not flush, and the
    // second quit comes after the removal.
    EXPECT_EQ(flushed, 2);
    Application::reset();
}

TEST(WallClockTest, SetAdvanceAndTicks) {
    // Local time depends on the TZ variable, so it is fixed here, and tzset makes the C library
    // read it again.
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(WallClock::setLocal(2024, 3, 15, 12, 0, 0));
    EXPECT_EQ(WallClock::nowLocalTicks(), 638461008000000000);
    WallClock::advance(1.5);
    // A tick is 100 ns, so 1.5 s is 15,000,000 ticks.
    EXPECT_EQ(WallClock::nowLocalTicks(), 638461008000000000 + 15000000);
    // 2023 is not a leap year, so 29 February is refused.
    EXPECT_FALSE(WallClock::setLocal(2023, 2, 29, 0, 0, 0));
    setenv("TZ", "EET-2", 1);  // UTC+2, no daylight saving
    tzset();
    ASSERT_TRUE(WallClock::setLocal(2024, 3, 15, 12, 0, 0));
    // POSIX zone strings count westwards, so EET-2 is two hours ahead of UTC. Noon there is 10:00
    // UTC, 72,000,000,000 ticks less than the value above.
    EXPECT_EQ(WallClock::nowUtcTicks(), 638460936000000000);
    // The zone and the clock are process-wide and would otherwise affect later tests.
    unsetenv("TZ");
    tzset();
    WallClock::resetToReal();
}

}  // namespace
}  // namespace lr
