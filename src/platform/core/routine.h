#pragma once
// Routines: C++20 coroutines hosted on a component. A routine runs at once up to
// its first wait, resumes after the frame's updates, and dies with its host object
// (deactivated or destroyed), not with the host component being disabled.
//
//   Routine Blink() { co_await waitSeconds(0.5f); light.setActive(false); }
//   startRoutine(Blink());
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser toolchain's library still keeps coroutines under experimental/.
#include <experimental/coroutine>
#endif
#include <cstddef>
#include <cstdint>
#include <utility>

namespace lr {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

enum class WaitKind : std::uint8_t { None, ScaledSeconds, RealSeconds, NextFrame };

namespace detail {
void* routineFrameAlloc(std::size_t n);
void routineFrameFree(void* p, std::size_t n);
}  // namespace detail

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                // on the clock the wait names
        std::uint64_t suspendFrame = 0;  // a wait never ends in the frame that began it

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames are recycled blocks (platform/core/recycler.h) so that starting
        // routines in a warm frame does not touch the heap.
        static void* operator new(std::size_t n) { return detail::routineFrameAlloc(n); }
        static void operator delete(void* p, std::size_t n) { detail::routineFrameFree(p, n); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    /// Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_{};
};

/// Identifies a started routine so it can be stopped; stale ids are ignored.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

namespace detail {
double routineClockNow(WaitKind k);
/// The live engine's frame count, kept here by the engine so that every wait reads it
/// inline: a routine suspends once per frame, and the call was a third of its cost.
inline std::uint64_t routineFrame = 0;
inline std::uint64_t routineFrameNow() { return routineFrame; }

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.until = kind == WaitKind::NextFrame ? 0.0 : routineClockNow(kind) + seconds;
        p.suspendFrame = routineFrameNow();
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits this many seconds of scaled time (stands still at time scale 0).
inline detail::WaitAwaiter waitSeconds(double s) { return {WaitKind::ScaledSeconds, s}; }
/// Waits this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealSeconds(double s) { return {WaitKind::RealSeconds, s}; }
/// Resumes in the next frame's routine pass.
inline detail::WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0}; }

}  // namespace lr
