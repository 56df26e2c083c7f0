/*
 * Checks how tweens move, turn, scale and shake a transform, and how sequences place such tweens
 * in time. The fixtures share one object whose host component owns most of the tweens. Each test
 * sets a starting pose, starts its tweens and steps the simulated clock to chosen moments, often
 * the middle and the end, where the expected value can be worked out by hand. The shake tests go
 * through a helper that records the whole path, since their moves are random and only their shape
 * can be checked.
 */
#include "platform/tween/tween.h"

#include "support/world.h"

#include <cmath>
#include <string>
#include <vector>

namespace lr {
namespace {

using test::WorldTest;

struct Host : Component {};

class TransformTweens : public WorldTest {
protected:
    // Members are initialized in the order of declaration, so obj must stay ahead of host and tr,
    // which are taken from it.
    Object& obj = Object::create("car");
    Host& host = obj.addComponent<Host>();
    Transform& tr = obj.transform;
};

TEST_F(TransformTweens, RotationTakesTheShortWayPerAxis) {
    struct Case {
        float from, to, mid, end;  // the authored angle halfway and at the end
    };
    // The change is brought to the shorter side and added to the start. From 90 to 300 it is 210,
    // which becomes -150: halfway is 90 - 75 = 15 and the end is -60, not 300.
    const Case cases[] = {
        {350, 10, 360, 370},    // across 0 forwards
        {10, 350, 0, -10},      // across 0 backwards
        {0, 180, 90, 180},      // exactly 180 keeps its sign
        {0, -180, -90, -180},
        {180, 0, 90, 0},        // -180 keeps its sign too
        {-20, 0, 350, 360},     // the current angle counts from [0, 360)
        {0, 720, 0, 0},         // whole turns are no turn
        {90, 300, 15, -60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // The tween before this may have ended outside the usual range, such as at 370, so each
        // case sets its own start. That tween has run its full second, so no two overlap.
        tr.setLocalEulerAngles({0, c.from, 0});
        tween::localRotate(host, tr, {0, c.to, 0}, 1);
        advance(0.5);
        EXPECT_NEAR(tr.localEulerAngles().y, c.mid, 1e-2f);
        advance(0.5);
        EXPECT_NEAR(tr.localEulerAngles().y, c.end, 1e-2f);
    }
}

TEST_F(TransformTweens, ASpinOfTwoHalfTurnsKeepsTheAuthoredAnglesAtGimbalLock) {
    // With x at 270, turns about y and z fall on the same axis, and angles worked back from the
    // rotation would not be unique. The authored numbers must therefore be kept.
    tr.setLocalEulerAngles({270, 0, 0});
    auto s = tween::sequence(host);
    s.append(tween::localRotate(host, tr, {270, 180, 0}, 0.5f))
        .append(tween::localRotate(host, tr, {270, 360, 0}, 0.5f));
    advance(0.25);
    EXPECT_NEAR(tr.localEulerAngles().y, 90, 1e-2f);
    // At 0.75 s the second turn is half done: 180 + 90 = 270. It ends at 360 and is not folded
    // back to 0.
    advance(0.5);
    EXPECT_NEAR(tr.localEulerAngles().y, 270, 1e-2f);
    advance(0.25);
    const Vec3 e = tr.localEulerAngles();
    EXPECT_NEAR(e.x, 270, 1e-3f);
    EXPECT_NEAR(e.y, 360, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

TEST_F(TransformTweens, WorldRotationUsesWorldAngles) {
    Object& child = Object::create("item", &obj);
    tr.setLocalEulerAngles({0, 0, 0});
    child.transform.setLocalEulerAngles({0, 40, 0});
    tween::rotate(host, child.transform, {0, 0, 0}, 1);
    advance(1);
    EXPECT_NEAR(child.transform.eulerAngles().y, 0, 1e-3f);
}

TEST_F(TransformTweens, AxisMovesLeaveTheOtherAxesToOtherWriters) {
    Object& parent = Object::create("parent");
    parent.transform.setPosition({100, 0, 0});
    obj.setParent(&parent, false);
    tr.setLocalPosition({0, 0, 0});
    // Four tweens write to one transform in the same frames. If one of them wrote a whole vector
    // read at its start, it would undo the others.
    tween::localMoveX(host, tr, 2, 1);
    tween::localMoveY(host, tr, 3, 1);
    tween::moveZ(host, tr, 4, 1);
    tween::scaleY(host, tr, 5, 1);
    advance(1);
    EXPECT_NEAR(tr.localPosition().x, 2, 1e-4f);
    EXPECT_NEAR(tr.localPosition().y, 3, 1e-4f);
    EXPECT_NEAR(tr.position().z, 4, 1e-4f);
    // The parent stands at x = 100, so the local move to 2 ends at 102 in the world.
    EXPECT_NEAR(tr.position().x, 102, 1e-4f);
    EXPECT_EQ(tr.localScale(), Vec3(1, 5, 1));
}

TEST_F(TransformTweens, OutBackOvershootsAndSettles) {
    tr.setLocalPosition({0, 0, 0});
    tween::localMoveX(host, tr, 1, 1).ease(Ease::OutBack);
    float peak = 0;
    // Sixty frames of 1/60 s cover the whole tween; the peak is sampled after each, as the
    // overshoot is gone by the end.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        peak = std::max(peak, tr.localPosition().x);
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 1);
}

// ---- Shakes ----

struct ShakeRun {
    std::vector<Vec3> path;
    // Changes of direction between straight moves, so a run has one move more than turns.
    int turns = 0;
    // Farthest offset from the start, with each axis divided by its strength; 1 is the full
    // strength.
    float maxDist = 0;
    // Offset from the start, not a position: zero means it came back exactly.
    Vec3 end{0};
};

class Shakes : public TransformTweens {
protected:
    // Frames of dt seconds; a dt that divides each move keeps frames from straddling two.
    ShakeRun runShake(float duration, Vec3 strength, int vibrato, float randomness, bool fade,
                      double dt = 0.001) {
        ShakeRun run;
        const Vec3 start(1, 2, 3);
        tr.setLocalPosition(start);
        bool done = false;
        tween::shakePosition(host, tr, duration, strength, vibrato, randomness, false, fade)
            .onComplete([&] { done = true; });
        Vec3 lastStep(0);
        // Rounded up so the ticks cover the whole duration; the loop adds two more so that
        // completion is sure to be seen.
        const int n = static_cast<int>(std::ceil(duration / dt));
        for (int i = 0; i < n + 2; ++i) {
            engine.tick(dt);
            const Vec3 p = tr.localPosition();
            if (!run.path.empty()) {
                const Vec3 step = p - run.path.back();
                // Steps that are almost zero have no usable direction, and normalizing them would
                // divide by about zero. A cosine below 0.999, an angle of more than about 2.6
                // degrees, counts as a turn.
                if (glm::length(step) > 1e-6f && glm::length(lastStep) > 1e-6f &&
                    glm::dot(glm::normalize(step), glm::normalize(lastStep)) < 0.999f)
                    ++run.turns;
                // Still frames are passed over, so the next real step is compared with the last
                // real one.
                if (glm::length(step) > 1e-6f) lastStep = step;
            }
            run.path.push_back(p);
            // Divides by strength per axis, so no component of it may be zero.
            run.maxDist = std::max(run.maxDist, glm::length((p - start) / strength));
        }
        EXPECT_TRUE(done);
        run.end = tr.localPosition() - start;
        return run;
    }
};

TEST_F(Shakes, MakesAboutVibratoTimesDurationMovesAndEndsExactlyAtTheStart) {
    struct Case {
        float duration;
        int vibrato;
        // Duration times vibrato, rounded: 0.25 x 50 = 12.5 gives 13 and 0.25 x 25 = 6.25 gives 6.
        // The short case, 0.05 x 10 = 0.5, still makes 2.
        int moves;
    };
    // The camera shake (0.25 s x 50), the button shake (0.25 s x 25), and plain ones.
    const Case cases[] = {{0.25f, 50, 13}, {0.25f, 25, 6}, {1, 10, 10}, {0.5f, 40, 20}, {0.05f, 10, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vibrato);
        // Uses sixteen frames per move, so a frame boundary falls on each change of direction; 13
        // moves in 0.25 s give a dt of 0.25 / 208, about 0.0012 s.
        const ShakeRun run = runShake(c.duration, Vec3(0.5f), c.vibrato, 90, true,
                                      c.duration / (c.moves * 16.0));
        EXPECT_EQ(run.end, Vec3(0));
        EXPECT_EQ(run.turns + 1, c.moves);
        EXPECT_LE(run.maxDist, 1.0001f);
        EXPECT_GT(run.maxDist, 0.5f);
    }
}

TEST_F(Shakes, FadeOutShrinksTheMoves) {
    const ShakeRun run = runShake(1, Vec3(1), 10, 90, true);
    // Largest distance from runShake's start over the frames from up to, but not including, to.
    auto farthest = [&](std::size_t from, std::size_t to) {
        float m = 0;
        for (std::size_t i = from; i < to; ++i) m = std::max(m, glm::length(run.path[i] - Vec3(1, 2, 3)));
        return m;
    };
    const std::size_t n = run.path.size();
    // The first quarter of the run must reach more than twice as far as the last.
    EXPECT_GT(farthest(0, n / 4), 2 * farthest(3 * n / 4, n));
    const ShakeRun flat = runShake(1, Vec3(1), 10, 90, false);
    EXPECT_EQ(flat.end, Vec3(0));
}

TEST_F(Shakes, SameSeedSamePath) {
    Random::global().reseed(7);
    const ShakeRun a = runShake(0.5f, Vec3(1), 20, 90, true);
    // The shake draws from the global generator, so it is put back to the same seed before the
    // second run. With equal ticks the paths must match exactly.
    Random::global().reseed(7);
    const ShakeRun b = runShake(0.5f, Vec3(1), 20, 90, true);
    EXPECT_EQ(a.path, b.path);
}

TEST_F(Shakes, ZeroRandomnessGoesBackAndForthOnOneLine) {
    const ShakeRun run = runShake(0.5f, Vec3(1), 10, 0, false);
    // Five moves share 0.5 s, so frame 10 lies within the first one and gives the direction of the
    // line.
    const Vec3 dir = glm::normalize(run.path[10] - Vec3(1, 2, 3));
    for (std::size_t i = 1; i < run.path.size(); ++i) {
        const Vec3 off = run.path[i] - Vec3(1, 2, 3);
        // The cross product with a unit vector has the length of the distance from the line.
        EXPECT_NEAR(glm::length(glm::cross(off, dir)), 0, 1e-4f);
    }
}

TEST_F(Shakes, TwoDimensionalShakeThroughGetterSetterSnapsAndReturns) {
    Vec2 anchored(10, 20);
    bool whole = true;
    int done = 0;
    tween::shake(
        host, [&] { return anchored; },
        [&](Vec2 v) {
            // Checks each written value, so a fraction written between two frames' checks would be
            // noticed too.
            anchored = v;
            whole = whole && v.x == std::round(v.x) && v.y == std::round(v.y);
        },
        0.25f, Vec2(10, 15), 25, 90, true, true)
        .onComplete([&] { ++done; });
    bool moved = false;
    // Twenty frames last about 0.33 s, longer than the 0.25 s shake.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        moved = moved || anchored != Vec2(10, 20);
        EXPECT_LE(std::abs(anchored.x - 10), 10.f);
        EXPECT_LE(std::abs(anchored.y - 20), 15.f);
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(whole);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(anchored, Vec2(10, 20));
}

// ---- Sequences ----

class Sequences : public TransformTweens {};

TEST_F(Sequences, AppendJoinAndCallbacksKeepTheirPlaces) {
    // The jump: spin joined with a rise, a second spin, then the fall; 1.05 s in all.
    Object& body = Object::create("body", &obj);
    std::vector<std::string> log;
    tr.setLocalPosition({0, 0, 0});
    auto s = tween::sequence(host);
    // The rise shares the first spin's slot, so four tweens fill three slots: 3 x 0.35 = 1.05 s.
    // The x goal of 360 is a whole turn from 0 and adds no rotation.
    s.append(tween::localRotate(host, body.transform, {360, 180, 0}, 0.35f))
        .join(tween::localMoveY(host, tr, 5, 0.35f))
        .append(tween::localRotate(host, body.transform, {360, 360, 0}, 0.35f))
        .append(tween::localMoveY(host, tr, 0, 0.35f).onComplete([&] { log.push_back("landed"); }))
        .appendCallback([&] { log.push_back("callback"); })
        .onComplete([&] { log.push_back("sequence"); });
    EXPECT_NEAR(s.duration(), 1.05f, 1e-6f);
    advance(0.35);
    EXPECT_NEAR(tr.localPosition().y, 5, 1e-4f);
    EXPECT_NEAR(body.transform.localEulerAngles().y, 180, 1e-3f);
    advance(0.35);
    EXPECT_NEAR(tr.localPosition().y, 5, 1e-4f);  // stays up during the second spin
    EXPECT_NEAR(body.transform.localEulerAngles().y, 360, 1e-3f);
    EXPECT_TRUE(log.empty());
    advance(0.35);
    // All three fall due at 1.05 s; the item's own callback comes first and the sequence's last.
    const std::vector<std::string> want = {"landed", "callback", "sequence"};
    EXPECT_EQ(log, want);
    EXPECT_NEAR(tr.localPosition().y, 0, 1e-6f);
}

TEST_F(Sequences, ItemsReadTheirStartWhenTheirTurnComes) {
    tr.setLocalPosition({0, 0, 0});
    auto s = tween::sequence(host);
    // Both items are built while x is 0. Had the second read its start then, x would be 4 at 1.5 s
    // instead of 4 + 2 = 6.
    s.append(tween::localMoveX(host, tr, 4, 1)).append(tween::localMoveX(host, tr, 8, 1));
    advance(1.5);
    EXPECT_NEAR(tr.localPosition().x, 6, 1e-3f);  // halfway from 4, not from 0
}

TEST_F(Sequences, IntervalsAndInsertsPlaceItemsInTime) {
    float a = 0, b = 0;
    int called = 0;
    auto s = tween::sequence(host);
    // The interval fills 0 to 1 s and a runs from 1 to 2. The insert puts b at 0.5 to 1 without
    // moving the end, so the callback falls at 2 s.
    s.appendInterval(1)
        .append(tween::to(host, [&] { return a; }, [&](float v) { a = v; }, 1.f, 1))
        .insert(0.5f, tween::to(host, [&] { return b; }, [&](float v) { b = v; }, 1.f, 0.5f))
        .appendCallback([&] { ++called; });
    EXPECT_NEAR(s.duration(), 2, 1e-6f);
    advance(0.75);
    EXPECT_EQ(a, 0);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    advance(0.75);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_EQ(called, 0);
    advance(0.5);
    EXPECT_EQ(called, 1);
}

TEST_F(Sequences, AHoldOfEqualScaleLastsItsTime) {
    // Scale already at one: the first item is a 4 s hold before the joined pair.
    Object& text = Object::create("text");
    text.transform.setLocalScale({3, 3, 3});
    auto s = tween::sequence(host);
    s.append(tween::scale(host, tr, 1.f, 4)).append(tween::scale(host, text.transform, 1.f, 1).ease(Ease::InBack));
    // If an item with nothing to change were skipped, the text would have started shrinking at
    // once.
    advance(3.9);
    EXPECT_EQ(text.transform.localScale(), Vec3(3));
    advance(1.2);
    EXPECT_EQ(text.transform.localScale(), Vec3(1));
}

TEST_F(Sequences, ARunningTweenCannotBeAppended) {
    float a = 0;
    Tween running = tween::to(host, [&] { return a; }, [&](float v) { a = v; }, 1.f, 1);
    // One frame gets the tween going, which is what makes it unfit for a sequence.
    frames(1);
    auto s = tween::sequence(host);
    s.append(running);
    EXPECT_TRUE(Log::contains("cannot be added"));
    // The refused tween takes no time in the sequence and goes on running by itself.
    EXPECT_EQ(s.duration(), 0);
    EXPECT_TRUE(running.isActive());
}

TEST_F(Sequences, KillingASequenceStopsItsItemsAndItsOwnerDyingToo) {
    float a = 0;
    int done = 0;
    auto s = tween::sequence(host);
    s.append(tween::to(host, [&] { return a; }, [&](float v) { a = v; }, 1.f, 1).onComplete([&] { ++done; }));
    advance(0.5);
    s.kill();
    // Killing leaves the value where it was, neither finished nor reset, and the item's completion
    // callback is not called.
    const float left = a;
    advance(1);
    EXPECT_EQ(a, left);
    EXPECT_EQ(done, 0);

    auto& owner = Object::create("owner").addComponent<Host>();
    auto t = tween::sequence(owner);
    // The item belongs to the living host and only the sequence to the owner, so it is the
    // sequence's end that must stop it.
    t.append(tween::to(host, [&] { return a; }, [&](float v) { a = v; }, 5.f, 1).onComplete([&] { ++done; }));
    advance(0.5);
    owner.gameObject().destroy();
    advance(1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tween::liveCount(), 0u);
}

TEST_F(Sequences, AnItemCallbackMayKillItsSequence) {
    float a = 0, b = 0;
    auto s = tween::sequence(host);
    // The callback holds s by reference and runs in the middle of the sequence's own update. The
    // first item has already written its final 1, and the second must not start.
    s.append(tween::to(host, [&] { return a; }, [&](float v) { a = v; }, 1.f, 0.1f).onComplete([&] { s.kill(); }))
        .append(tween::to(host, [&] { return b; }, [&](float v) { b = v; }, 1.f, 0.1f));
    advance(1);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace lr
