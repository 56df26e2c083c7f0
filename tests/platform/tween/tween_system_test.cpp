// How the update keeps its promises on its quick paths: setters of every capture size,
// write order across tweens that take different paths, deaths noticed at once.
#include "platform/tween/tween.h"

#include "support/world.h"

#include <array>
#include <memory>

namespace lr {
namespace {

using test::WorldTest;

struct Host : Component {};

class TweenSystemTest : public WorldTest {
protected:
    Host& host = Object::create("host").addComponent<Host>();
};

TEST_F(TweenSystemTest, SettersOfEveryCaptureSizeWriteEachValueAndReleaseTheirCapture) {
    float small = 0, wide = 0, shared = 0;
    auto owned = std::make_shared<int>(0);
    // One pointer; four pointers (the whole inline buffer); a capture that must be
    // moved and destroyed properly.
    tween::to(host, [] { return 0.f; }, [p = &small](float v) { *p = v; }, 1.f, 1);
    std::array<float*, 4> ptrs{&wide, &wide, &wide, &wide};
    tween::to(host, [] { return 0.f; }, [ptrs](float v) { *ptrs[3] = v; }, 1.f, 1);
    tween::to(host, [] { return 0.f; }, [p = &shared, owned](float v) { *p = v + static_cast<float>(*owned); },
              1.f, 1);
    EXPECT_EQ(owned.use_count(), 2);
    advance(0.5);
    for (float v : {small, wide, shared}) EXPECT_NEAR(v, 0.5f, 1e-3f);
    advance(0.5);
    for (float v : {small, wide, shared}) EXPECT_FLOAT_EQ(v, 1);
    frames(1);  // the finished record is freed at the next update
    EXPECT_EQ(owned.use_count(), 1);
}

TEST_F(TweenSystemTest, TheLaterTweenWritesLastWhicheverPathEachTakes) {
    // A plain float tween, a vector tween and one with an update callback all update
    // differently inside; start order still decides who writes last.
    enum class Kind { Float, Vector, WithUpdate };
    auto start = [&](Kind k, float& out, float end) {
        switch (k) {
            case Kind::Float:
                tween::to(host, [&] { return out; }, [&](float v) { out = v; }, end, 1);
                break;
            case Kind::Vector:
                tween::to(host, [&] { return Vec2(out, 0); }, [&](const Vec2& v) { out = v.x; },
                          Vec2(end, 0), 1);
                break;
            case Kind::WithUpdate:
                tween::to(host, [&] { return out; }, [&](float v) { out = v; }, end, 1).onUpdate([] {});
                break;
        }
    };
    const Kind kinds[] = {Kind::Float, Kind::Vector, Kind::WithUpdate};
    for (Kind first : kinds) {
        for (Kind second : kinds) {
            SCOPED_TRACE(static_cast<int>(first) * 10 + static_cast<int>(second));
            float value = 0;
            start(first, value, 10);
            start(second, value, -10);
            advance(0.5);
            EXPECT_LT(value, 0);
            advance(0.6);
            EXPECT_FLOAT_EQ(value, -10);
        }
    }
}

TEST_F(TweenSystemTest, AnOwnerDestroyedAfterQuietFramesStopsItsTweensButNoOthers) {
    auto& doomed = Object::create("doomed").addComponent<Host>();
    float mine = 0, theirs = 0;
    int writesAfter = 0;
    bool dead = false;
    tween::to(host, [] { return 0.f; }, [&](float v) { mine = v; }, 1.f, 2);
    tween::to(doomed, [] { return 0.f; }, [&](float v) {
        theirs = v;
        if (dead) ++writesAfter;
    }, 1.f, 2);
    frames(30);
    doomed.gameObject().destroy();
    frames(1);  // destruction lands at this frame's end
    dead = true;
    frames(30);
    EXPECT_EQ(writesAfter, 0);
    EXPECT_NEAR(mine, 61.f / 120, 1e-3f);
    EXPECT_LT(theirs, 0.27f);
}

}  // namespace
}  // namespace lr
