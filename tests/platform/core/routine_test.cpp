/*
 * Checks how coroutines started on a component wait, resume and end. Host's routines write to a
 * log before and after each wait, so the log's length tells how far a routine has come. A routine
 * belongs to its host object: deactivating or destroying that object ends it, while disabling the
 * component does not. The last test leaves the engine aside and checks where the memory for
 * coroutine frames comes from.
 */
#include "platform/core/recycler.h"
#include "support/world.h"

#include <vector>

namespace lr {
namespace {

using test::WorldTest;

struct Host : Component {
    std::vector<std::string> log;
    Routine waitThen(double s, bool real) {
        log.push_back("begin");
        if (real)
            co_await waitRealSeconds(s);
        else
            co_await waitSeconds(s);
        log.push_back("end");
    }
    // Logs before it waits, so "f0" appears as the routine starts and each later entry takes one
    // more frame.
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("f" + std::to_string(i));
            co_await nextFrame();
        }
    }
    Routine deactivateSelf() {
        co_await nextFrame();
        gameObject().setActive(false);
        log.push_back("after deactivate");  // still runs: the routine ends at its next wait
        co_await nextFrame();
        log.push_back("never");
    }
};

class Routines : public WorldTest {
protected:
    Host& host = Object::create("host").addComponent<Host>();
};

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
    host.startRoutine(host.waitThen(1, false));
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, ZeroWaitResumesNextFrame) {
    host.startRoutine(host.waitThen(0, false));
    EXPECT_EQ(host.log.size(), 1u);
    engine.tick(1.0 / 60);
    EXPECT_EQ(host.log.size(), 2u);
}

TEST_F(Routines, ScaledWaitsStandStillAtScaleZeroRealOnesDoNot) {
    auto& other = Object::create("other").addComponent<Host>();
    host.startRoutine(host.waitThen(1, false));
    other.startRoutine(other.waitThen(1, true));
    // Both waits have already begun when the scale changes, so a wait follows the clock as it
    // runs, not the scale at its start.
    engine.setTimeScale(0);
    advance(2);
    EXPECT_EQ(host.log.size(), 1u);
    EXPECT_EQ(other.log.size(), 2u);
    engine.setTimeScale(1);
    advance(0.95);
    EXPECT_EQ(host.log.size(), 1u);
    // The scaled wait has 0.95 s behind it, and 0.06 s more takes it past its 1 s.
    advance(0.06);
    EXPECT_EQ(host.log.size(), 2u);
}

TEST_F(Routines, AWaitEndsOnTheFrameItsTimeIsReachedNotOneBefore) {
    // Frames of 1/8 s add up exactly, so the frame that reaches the wait is known.
    constexpr double kFrame = 0.125;
    // A scaled wait takes seconds / (0.125 * scale) frames: 1 s at half speed is 16. A real wait
    // ignores the scale: 0.5 s at scale 2 is 4 frames, where scaled time would need only 2.
    struct Case {
        bool real;
        float scale;
        double seconds;
        int frames;  // the frame on which the wait ends
    };
    const Case cases[] = {
        {false, 1, 1, 8}, {true, 1, 1, 8}, {false, 0.5f, 1, 16}, {true, 0.5f, 1, 8}, {false, 2, 1, 4},
        {true, 2, 0.5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.real ? "real " : "scaled ") << c.seconds << " s at scale " << c.scale);
        engine.setTimeScale(c.scale);
        auto& h = Object::create("timed").addComponent<Host>();
        h.startRoutine(h.waitThen(c.seconds, c.real));
        for (int i = 1; i < c.frames; ++i) engine.tick(kFrame);
        EXPECT_EQ(h.log.size(), 1u) << "still waiting one frame before";
        engine.tick(kFrame);
        EXPECT_EQ(h.log.size(), 2u) << "ended on the frame that reached it";
        h.gameObject().destroy();
        engine.tick(kFrame);
    }
}

TEST_F(Routines, DieWithTheirHostObjectNotWithTheComponent) {
    host.startRoutine(host.frames(10));
    host.setEnabled(false);
    frames(2);
    // "f0" from the start and one entry for each of the two frames, though the component was
    // disabled.
    EXPECT_EQ(host.log.size(), 3u);  // disabling the component does not stop it
    // Switching off ends the routine for good; switching back on does not resume it.
    host.gameObject().setActive(false);
    host.gameObject().setActive(true);
    frames(3);
    EXPECT_EQ(host.log.size(), 3u);
    EXPECT_EQ(engine.liveRoutines(), 0u);
}

TEST_F(Routines, DeactivatingItsOwnHostEndsItAtTheNextWait) {
    host.startRoutine(host.deactivateSelf());
    frames(3);
    EXPECT_EQ(host.log, (std::vector<std::string>{"after deactivate"}));
    EXPECT_EQ(engine.liveRoutines(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveHostDoesNothing) {
    host.gameObject().setActive(false);
    const RoutineId id = host.startRoutine(host.waitThen(0, false));
    EXPECT_FALSE(id);
    // Even "begin" is missing: calling waitThen only makes the routine, and its body runs no line
    // until startRoutine accepts it.
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(Log::contains("inactive"));
}

TEST_F(Routines, StopEndsOneAndStaleIdsAreHarmless) {
    const RoutineId a = host.startRoutine(host.frames(5));
    host.startRoutine(host.waitThen(100, false));
    host.stopRoutine(a);
    // The second stop passes an id whose routine has already ended; it must do nothing and leave
    // the other routine alone.
    host.stopRoutine(a);
    frames(2);
    // Both entries were written at the start. Without the stop, the two frames would have added
    // "f1" and "f2".
    EXPECT_EQ(host.log, (std::vector<std::string>{"f0", "begin"}));
    EXPECT_EQ(engine.liveRoutines(), 1u);
    host.gameObject().destroy();
    frames(1);
    EXPECT_EQ(engine.liveRoutines(), 0u);
}


#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. That test sits in an #if
// of its own because a compiler without __has_feature could not parse the call.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A routine's frame is a recycled block: kept for the next routine in a plain build, and
// handed back to the heap under AddressSanitizer so a resume after the end is caught.
TEST(RoutineFrames, AreRecycledBlocksExceptUnderTheSanitizer) {
    using Promise = Routine::promise_type;
    // The promise's allocation operators are called directly, so no coroutine is needed and the
    // sizes can be picked freely.
    for (const std::size_t n : {std::size_t{48}, std::size_t{700}, std::size_t{3000}}) {
        // The frame may come off a shelf an earlier test filled: count from after it.
        void* frame = Promise::operator new(n);
        const auto before = detail::recyclerStats();
        Promise::operator delete(frame, n);
        const auto after = detail::recyclerStats();
        EXPECT_EQ(after.blocks, before.blocks + (kSanitized ? 0 : 1)) << n;
        if (kSanitized) continue;
        // Asking for the same size again must give back the very block just freed, which shows it
        // was kept and not returned to the heap.
        void* again = Promise::operator new(n);
        EXPECT_EQ(again, frame) << n;
        Promise::operator delete(again, n);
    }
}

}  // namespace
}  // namespace lr
