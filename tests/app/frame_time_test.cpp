// A stall between two frames (a hidden tab, a locked phone) reaches the engine as one
// short frame, while the wall clock keeps the whole gap: the daily reward a player left
// open overnight is due when the page is shown again.
#include "app/frame_time.h"

#include "platform/core/application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lr::test {
namespace {

TEST(FrameTimeTest, TheEngineGetsAtMostAFrameAndTheClockTheRest) {
    struct Case {
        double gap;
        double engine;
        double clockMoved;  // by takeFrameSeconds itself; the engine's tick moves the rest
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1.0 / 60, 1.0 / 60, 0},
        {kMaxFrameSeconds, kMaxFrameSeconds, 0},
        {0.25, kMaxFrameSeconds, 0.15},
        {86400, kMaxFrameSeconds, 86400 - kMaxFrameSeconds},  // a night in the background
        {0, 0, 0},
        {-3, 0, 0},  // a clock that stepped back
        {nan, 0, 0},
        {inf, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WallClock::setLocal(2026, 12, 31, 8, 0, 0));
        const auto before = WallClock::nowUtcTicks();
        EXPECT_DOUBLE_EQ(takeFrameSeconds(c.gap), c.engine) << c.gap;
        const double moved = static_cast<double>(WallClock::nowUtcTicks() - before) / kTicksPerSecond;
        EXPECT_NEAR(moved, c.clockMoved, 1e-6) << c.gap;
    }
    WallClock::resetToReal();
}

}  // namespace
}  // namespace lr::test
