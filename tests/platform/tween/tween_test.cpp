/*
 * Runs tweens on a clock that the tests move by hand with advance and frames, then checks the
 * written value, the completion count and what the handle reports. A tween gets a getter, a
 * setter, an end value and a duration; creating it writes nothing, and a later tween update reads
 * the start and begins to interpolate. The fixture holds one float and one counter shared by the
 * tweens of a test, so a second tween starts from wherever the first left the value.
 */
#include "platform/tween/tween.h"

#include "support/world.h"

#include <vector>

namespace lr {
namespace {

using test::WorldTest;

struct Host : Component {};

class Tweens : public WorldTest {
protected:
    Object& obj = Object::create("host");
    Host& host = obj.addComponent<Host>();
    float value = 0;
    int completions = 0;

    Tween floatTween(float end, float duration) {
        return tween::to(host, [this] { return value; }, [this](float v) { value = v; }, end, duration)
            .onComplete([this] { ++completions; });
    }
};

TEST_F(Tweens, DefaultIsLinearAndCompletesOnceAtItsEnd) {
    // The loading bar's figure: 80 % of a 13 s fill at 10.4 s.
    floatTween(1, 13);
    advance(10.4);
    EXPECT_NEAR(value, 0.8f, 1e-4f);
    EXPECT_EQ(completions, 0);
    advance(13 - 10.4);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(completions, 1);
    advance(1);
    EXPECT_EQ(completions, 1);
}

// Sixty steps of 1/60 need not add up to exactly 1 in floating point, so this pins the end to
// frame 60: pending after 59, complete one frame later.
TEST_F(Tweens, ASecondAtSixtyFramesEndsOnTheSixtiethFrame) {
    floatTween(1, 1);
    frames(59);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(completions, 1);
}

// Records what update and lateUpdate see of a tween it starts in start().
struct PhaseProbe : Component {
    float duration = 1;
    float value = 0;
    std::vector<std::string> events;
    void start() override {
        // Duration is read when start runs, so a test can still set it after addComponent.
        tween::to(*this, [this] { return value; }, [this](float v) { value = v; }, 1.f, duration)
            .onComplete([this] { events.push_back("complete"); });
        events.push_back(value == 1 ? "done in start" : "start");
    }
    void update() override { events.push_back("update " + std::to_string(value)); }
    void lateUpdate() override { events.push_back("late " + std::to_string(value)); }
};

TEST_F(Tweens, RunsAfterUpdateAndBeforeLateUpdate) {
    auto& p = Object::create("probe").addComponent<PhaseProbe>();
    p.duration = 0.5f;
    // One 0.25 s frame is half of the 0.5 s duration, so the jump from 0 to 0.5 shows the write
    // falling between the two phases.
    frames(1, 0.25);
    const std::vector<std::string> want = {"start", "update 0.000000", "late 0.500000"};
    EXPECT_EQ(p.events, want);
}

TEST_F(Tweens, ShortTweensCompleteAtTheFirstTweenUpdateNeverInTheStartingCall) {
    for (float d : {0.f, 0.000001f}) {
        SCOPED_TRACE(d);
        auto& p = Object::create("probe").addComponent<PhaseProbe>();
        p.duration = d;
        frames(1);
        const std::vector<std::string> want = {"start", "update 0.000000", "complete",
                                               "late 1.000000"};
        EXPECT_EQ(p.events, want);
    }
}

TEST_F(Tweens, AZeroTweenCompletesEvenWhenTheClockStandsStill) {
    // A scaled frame now adds no time, so a zero duration has to count as finished at elapsed 0.
    engine.setTimeScale(0);
    floatTween(1, 0);
    frames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, LastsItsFullDurationWhenStartEqualsEnd) {
    value = 1;
    floatTween(1, 4);
    advance(3.9);
    EXPECT_EQ(completions, 0);
    advance(0.2);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, ReadsItsStartValueWhenItBeginsNotWhenCreated) {
    floatTween(10, 1).delay(0.5f);
    value = 4;  // set after the start call, before the first update
    advance(0.25);
    value = 6;  // still inside the delay
    // The first 0.25 s uses up the delay and the next 0.5 s is half the duration: 6 + (10 - 6) / 2
    // = 8. A start read at 4 would give 7.
    advance(0.25 + 0.5);
    EXPECT_NEAR(value, 8, 1e-3f);  // halfway from 6 to 10
}

TEST_F(Tweens, TwoTweensOnOnePropertyBothRunAndTheLaterWritesLast) {
    int first = 0;
    tween::to(host, [this] { return value; }, [this](float v) { value = v; }, 10.f, 1)
        .onComplete([&] { ++first; });
    floatTween(-10, 2);
    frames(1);
    // Both begin at this update; the later one reads what the earlier just wrote.
    const float secondStart = 10.f / 60;
    EXPECT_NEAR(value, secondStart + (-10 - secondStart) / 120, 1e-4f);
    // Tops the clock up to 0.5 s, a quarter of the second tween. It interpolates from its stored
    // start, not from what the first tween keeps writing, so the value is about 0.167 - 10.167 / 4
    // = -2.375.
    advance(0.5 - 1.0 / 60);
    EXPECT_NEAR(value, secondStart + (-10 - secondStart) / 4, 1e-3f);
    advance(0.5);
    EXPECT_EQ(first, 1);
    advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(value, -10);
}

TEST_F(Tweens, ScaledTweensStandStillAtScaleZeroRealOnesDoNot) {
    float real = 0;
    floatTween(1, 1);
    tween::to(host, [&] { return real; }, [&](float v) { real = v; }, 1.f, 1).realTime();
    engine.setTimeScale(0);
    advance(0.5);
    EXPECT_EQ(value, 0);
    EXPECT_NEAR(real, 0.5f, 1e-3f);
    // The scaled tween has gained nothing so far; 0.25 s at scale 2 counts as 0.5 s.
    engine.setTimeScale(2);
    advance(0.25);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
}

TEST_F(Tweens, DiesWithoutCompletionWhenOwnerOrTargetGoes) {
    struct Case {
        const char* what;
        bool destroyOwner;
        bool destroyTarget;
        bool unload;
    };
    const Case cases[] = {{"owner destroyed", true, false, false},
                          {"target destroyed", false, true, false},
                          {"scene unloaded", false, false, true}};
    engine.registerScene(0, "S", [] {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& owner = Object::create("owner").addComponent<Host>();
        auto& target = Object::create("target");
        float v = 0;
        int done = 0;
        int writes = 0;
        // The lambdas refer to locals of this iteration, so the tween must be dead before the
        // iteration ends.
        Tween t = tween::to(owner, [&] { return v; }, [&](float x) { v = x; ++writes; }, 1.f, 1)
                      .target(target)
                      .onComplete([&] { ++done; });
        advance(0.5);
        if (c.destroyOwner) owner.gameObject().destroy();
        if (c.destroyTarget) target.destroy();
        if (c.unload) engine.loadSceneImmediate(0);
        // Destruction and unloading get one frame to take effect before the write count is
        // sampled; after that a full second must add nothing.
        frames(1);
        const int writesAtDeath = writes;
        advance(1);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(writes, writesAtDeath);
        EXPECT_FALSE(t.isActive());
    }
}

TEST_F(Tweens, KeepsTweeningAnInactiveTarget) {
    // The host sits on this object too, so owner and target are both inactive before the tween
    // starts. Unlike destruction, that does not stop it.
    obj.setActive(false);
    tween::scale(host, obj.transform, 3.f, 1).onComplete([this] { ++completions; });
    advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(obj.transform.localScale(), Vec3(3));
}

TEST_F(Tweens, HandlesKnowWhenTheTweenIsGone) {
    Tween t = floatTween(1, 1);
    EXPECT_TRUE(t.isActive());
    EXPECT_FALSE(t.isPlaying());  // not begun before its first update
    frames(1);
    EXPECT_TRUE(t.isPlaying());
    advance(1);
    EXPECT_FALSE(t.isActive());
    // A stale handle does nothing, even once its record is reused.
    floatTween(5, 1);
    t.kill(true);
    // The total of 2 below is one completion per tween; had this callback reached the newer one,
    // its 100 would show.
    t.onComplete([this] { completions += 100; });
    advance(1);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(Tween().isActive());
}

TEST_F(Tweens, KillStopsWithOrWithoutCompletion) {
    Tween quiet = floatTween(1, 1);
    advance(0.5);
    quiet.kill();
    const float left = value;
    advance(1);
    EXPECT_EQ(value, left);
    EXPECT_EQ(completions, 0);

    Tween loud = floatTween(7, 1);
    advance(0.25);
    // The end value and onComplete both happen inside this call, so they can be checked with no
    // further update.
    loud.kill(true);
    EXPECT_FLOAT_EQ(value, 7);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(loud.isActive());
}

TEST_F(Tweens, KillAllStopsOnlyThatOwnersTweens) {
    auto& other = Object::create("other").addComponent<Host>();
    float v = 0;
    floatTween(1, 1);
    tween::to(other, [&] { return v; }, [&](float x) { v = x; }, 1.f, 1);
    // No update has run yet, so value staying 0 shows that the host's tween never wrote.
    tween::killAll(host);
    advance(1);
    EXPECT_EQ(value, 0);
    EXPECT_FLOAT_EQ(v, 1);
}

TEST_F(Tweens, CallbacksMayStartAndKillTweensDuringTheUpdate) {
    float a = 0, b = 0, c = 0;
    Tween victim = tween::to(host, [&] { return b; }, [&](float x) { b = x; }, 1.f, 1);
    Tween started;
    tween::to(host, [&] { return a; }, [&](float x) { a = x; }, 1.f, 0.1f).onComplete([&] {
        victim.kill();
        // Started inside the update: first advances at the next one.
        started = tween::to(host, [&] { return c; }, [&](float x) { c = x; }, 1.f, 0);
    });
    // The short tween completes in the last update of this advance. The new tween has zero
    // duration and would finish in any update that reached it, so c still at 0 shows that this one
    // passed it over.
    advance(0.1);
    EXPECT_FALSE(victim.isActive());
    EXPECT_TRUE(started.isActive());
    EXPECT_EQ(c, 0);
    const float bAtKill = b;
    frames(1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(b, bAtKill);
}

TEST_F(Tweens, UpdateCallbackSeesEveryWrittenValue) {
    std::vector<float> seen;
    floatTween(1, 0.05f).onUpdate([&] { seen.push_back(value); });
    // Progress after each 0.02 s step is 0.4, 0.8 and then 1.2 held to 1; the fourth frame finds
    // no tween, hence three values.
    frames(4, 0.02);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(seen[2], 1);
}

TEST_F(Tweens, ColourAndVectorTweensInterpolateEveryChannel) {
    Rgba col{0, 0, 0, 1};
    Vec2 anchored{0, 0};
    tween::color(host, [&] { return col; }, [&](Rgba x) { col = x; }, Rgba{1, 0.5f, 0, 0}, 1);
    tween::to(host, [&] { return anchored; }, [&](Vec2 x) { anchored = x; }, Vec2(1000, -200), 1);
    advance(0.5);
    EXPECT_NEAR(col.r, 0.5f, 1e-3f);
    EXPECT_NEAR(col.g, 0.25f, 1e-3f);
    EXPECT_NEAR(col.a, 0.5f, 1e-3f);
    EXPECT_NEAR(anchored.x, 500, 0.1f);
    EXPECT_NEAR(anchored.y, -100, 0.1f);
}

TEST_F(Tweens, BadDurationIsLoggedAndTreatedAsZero) {
    floatTween(1, -2);
    EXPECT_TRUE(Log::contains("duration -2"));
    frames(1);
    EXPECT_EQ(completions, 1);
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    // Both ends are fixed for all these curves, but results between them may leave the range 0 to
    // 1, as the two Back curves do.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InOutSine,
                   Ease::OutCubic, Ease::InBack, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(evaluateEase(e, 0), 0, 1e-6f);
        EXPECT_NEAR(evaluateEase(e, 1), 1, 1e-6f);
    }
    EXPECT_FLOAT_EQ(evaluateEase(Ease::Linear, 0.3f), 0.3f);
    EXPECT_LT(evaluateEase(Ease::InBack, 0.3f), 0);   // pulls back first
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1);  // overshoots
}

}  // namespace
}  // namespace lr
