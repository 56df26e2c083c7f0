#pragma once
// Application services the game asks of its platform, and the wall clock.
// Settings and knobs live for the process; tests reset them with Application::reset().
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace lr {

class Application {
public:
    static bool internetReachable();
    /// Knob for tests and the driver: the simulated network.
    static void setInternetReachable(bool on);

    static std::string version();
    static std::string packageId();

    /// Records the address (the last ten are kept) and hands it to the opener the
    /// front end installed (the window opens it on the desktop).
    static void openURL(const std::string& url);
    static const std::deque<std::string>& openedUrls();
    static void setUrlOpener(std::function<void(const std::string&)> opener);

    static void quit();
    static bool quitRequested();

    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static int vSyncCount();
    static void setVSyncCount(int n);
    /// Screen sleep time-out in seconds; -1 never sleeps, -2 the system setting.
    static int sleepTimeout();
    static void setSleepTimeout(int s);
    static bool runInBackground();
    static void setRunInBackground(bool on);
    /// System memory in megabytes (--device-memory-mb, else the real size).
    static int deviceMemoryMb();
    static void setDeviceMemoryMb(int mb);

    /// Clears the developer console; the captured log the tools read stays.
    static void clearDeveloperConsole();

    /// Focus and pause notifications from the front end, delivered to every live
    /// component; pause and quit also run the flush hooks (the saved store).
    static void notifyFocus(bool focused);
    static bool focused();
    static void notifyPause(bool paused);
    static bool paused();
    static void notifyQuit();
    /// Runs at every pause and at quit (the store registers its flush here); the id
    /// removes it again.
    static int addFlushHook(std::function<void()> hook);
    static void removeFlushHook(int id);

    /// Restores every setting and knob to its start value.
    static void reset();
};

/// Date-time ticks: 100 ns since 0001-01-01 00:00.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
inline constexpr std::int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999

/// The platform's wall clock: starts at the real time, moves with each frame's real
/// time, and can be set by tests and tools. The only wall-clock read in the program.
class WallClock {
public:
    /// Local time in ticks (the process's time zone, TZ; UTC when unset).
    static std::int64_t nowLocalTicks();
    static std::int64_t nowUtcTicks();
    /// Offset of local time from UTC at the given UTC ticks, in ticks.
    static std::int64_t utcOffsetTicksAt(std::int64_t utcTicks);
    static std::int64_t localToUtc(std::int64_t localTicks);
    static std::int64_t utcToLocal(std::int64_t utcTicks);
    /// Sets local time; false if the fields are not a valid date-time or the instant
    /// falls outside 0001-01-01 .. 9999-12-31 in UTC.
    static bool setLocal(int year, int month, int day, int hour, int minute, int second);
    /// Moves the clock on; it stops at the calendar's end (kMaxTicks).
    static void advance(double seconds);
    /// Back to the real time now.
    static void resetToReal();
};

}  // namespace lr
