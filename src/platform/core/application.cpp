/*
 * Keeps the process-wide application settings and a wall clock in two function-local statics, each
 * created on first use. The platform side reports focus, pause and quit here; the news goes to the
 * engine if one exists, and pausing or quitting then runs the registered flush hooks. The clock
 * reads the system time once and afterwards moves only when it is advanced, set or reset, so time
 * between those calls stands still. It holds UTC ticks, and local time is derived from them
 * through the system's time zone.
 */
#include "platform/core/application.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <limits>
#include <vector>

namespace lr {
namespace {

// Reads one key and number per line and skips the unit after them. A total of 4096000 kB gives
// 4000; if the file cannot be read or parsed as far as that entry, 2048 stands in.
int realMemoryMb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    while (in >> key >> kb) {
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
        in.ignore(256, '\n');
    }
    return 2048;
}

struct AppState {
    bool reachable = true;
    std::deque<std::string> urls;
    std::function<void(const std::string&)> opener;
    bool quit = false;
    int targetFrameRate = -1;
    int vSync = 1;
    int sleepTimeout = -2;
    bool runInBackground = false;
    // Negative means not measured yet; deviceMemoryMb() then fills it in.
    int memoryMb = -1;
    bool focused = true;
    bool paused = false;
    std::vector<std::pair<int, std::function<void()>>> flushHooks;
    int nextHookId = 1;
};

AppState& app() {
    static AppState s;
    return s;
}

struct ClockState {
    bool initialised = false;
    // 100-nanosecond steps since 0001-01-01, hence the factor of 10 on microseconds in clock().
    std::int64_t utcTicks = 0;
    double fraction = 0;  // sub-tick remainder of advanced seconds
};

ClockState& clock() {
    static ClockState c;
    if (!c.initialised) {
        c.initialised = true;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        c.utcTicks = kUnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
    }
    return c;
}

void runFlushHooks() {
    // A copy: a hook may remove itself.
    auto hooks = app().flushHooks;
    // Hooks run in the order they were added. One added during the run waits for the next run, and
    // one removed during it is still called from the copy.
    for (auto& h : hooks) h.second();
}

}  // namespace

bool Application::internetReachable() { return app().reachable; }
void Application::setInternetReachable(bool on) { app().reachable = on; }
std::string Application::version() { return LR_VERSION; }
std::string Application::packageId() { return LR_PACKAGE_ID; }

void Application::openURL(const std::string& url) {
    auto& s = app();
    s.urls.push_back(url);
    while (s.urls.size() > 10) s.urls.pop_front();
    if (s.opener) s.opener(url);
}

// Refers to the live list of at most ten addresses, oldest first, so later openURL() calls change
// what the caller sees.
const std::deque<std::string>& Application::openedUrls() { return app().urls; }
void Application::setUrlOpener(std::function<void(const std::string&)> opener) { app().opener = std::move(opener); }
void Application::quit() { app().quit = true; }
bool Application::quitRequested() { return app().quit; }
int Application::targetFrameRate() { return app().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { app().targetFrameRate = fps; }
int Application::vSyncCount() { return app().vSync; }
void Application::setVSyncCount(int n) { app().vSync = n; }
int Application::sleepTimeout() { return app().sleepTimeout; }
void Application::setSleepTimeout(int s) { app().sleepTimeout = s; }
bool Application::runInBackground() { return app().runInBackground; }
void Application::setRunInBackground(bool on) { app().runInBackground = on; }

int Application::deviceMemoryMb() {
    auto& s = app();
    if (s.memoryMb < 0) s.memoryMb = realMemoryMb();
    return s.memoryMb;
}

void Application::setDeviceMemoryMb(int mb) { app().memoryMb = mb; }
void Application::clearDeveloperConsole() {}

void Application::notifyFocus(bool focused) {
    // Stored before the engine hears of it, so code it calls already reads the new value from
    // focused().
    app().focused = focused;
    if (Engine::exists()) Engine::current().notifyFocus(focused);
}

bool Application::focused() { return app().focused; }

void Application::notifyPause(bool paused) {
    app().paused = paused;
    if (Engine::exists()) Engine::current().notifyPause(paused);
    // Hooks come after the engine's pause handling, so they see whatever state it left behind.
    // Resuming runs none.
    if (paused) runFlushHooks();
}

bool Application::paused() { return app().paused; }

void Application::notifyQuit() {
    if (Engine::exists()) Engine::current().notifyQuit();
    runFlushHooks();
}

int Application::addFlushHook(std::function<void()> hook) {
    const int id = app().nextHookId++;
    app().flushHooks.emplace_back(id, std::move(hook));
    return id;
}

void Application::removeFlushHook(int id) {
    std::erase_if(app().flushHooks, [id](const auto& h) { return h.first == id; });
}

void Application::reset() {
    // Hooks belong to the modules that registered them, not to the settings.
    auto hooks = std::move(app().flushHooks);
    const int next = app().nextHookId;
    app() = AppState{};
    app().flushHooks = std::move(hooks);
    // Numbering carries on, or a new hook could get the id of a kept one and removeFlushHook()
    // would drop both.
    app().nextHookId = next;
}

// ---- WallClock ----

std::int64_t WallClock::nowUtcTicks() { return clock().utcTicks; }

namespace {

// Ticks from outside (a saved text, a countdown's difference) can be any 64-bit word:
// offsets are added with saturation so the far ends of the range never overflow.
std::int64_t addTicks(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands share a sign, so the sign of b tells which end was
    // passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

std::int64_t WallClock::utcOffsetTicksAt(std::int64_t utcTicks) {
    // Outside the calendar's range the offset at its nearest end stands in.
    const std::int64_t inRange = std::clamp<std::int64_t>(utcTicks, 0, kMaxTicks);
    const std::time_t t = static_cast<std::time_t>((inRange - kUnixEpochTicks) / kTicksPerSecond);
    std::tm local{};
    // With no usable zone data, local time equals UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t WallClock::utcToLocal(std::int64_t utcTicks) { return addTicks(utcTicks, utcOffsetTicksAt(utcTicks)); }

std::int64_t WallClock::localToUtc(std::int64_t localTicks) {
    // The offset depends on the instant; one refinement settles it outside the
    // hour a daylight-saving change skips or repeats.
    const std::int64_t guess = addTicks(localTicks, -utcOffsetTicksAt(localTicks));
    // Say clocks fall back from UTC+2 to UTC+1 at 01:00 UTC. Local 01:30 read as UTC gives +1 and
    // a guess of 00:30 UTC; the offset there is +2, so the result is 23:30 UTC the day before,
    // which is right.
    return addTicks(localTicks, -utcOffsetTicksAt(guess));
}

std::int64_t WallClock::nowLocalTicks() { return utcToLocal(nowUtcTicks()); }

// Returns false for an impossible date or time and leaves the clock as it was.
bool WallClock::setLocal(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    // Days since 0001-01-01 by the proleptic Gregorian calendar.
    const std::int64_t y = year - 1;
    // For 2024-03-01, y is 2023: 738395 + 505 - 20 + 5 = 738885 days, then 60 for January and a
    // leap February make 738945.
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m) days += kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    days += day - 1;
    const std::int64_t local = (days * 86400 + hour * 3600 + minute * 60 + second) * kTicksPerSecond;
    // Near either end of the calendar the zone's offset can carry the instant past it.
    const std::int64_t utc = localToUtc(local);
    if (utc < 0 || utc > kMaxTicks) return false;
    clock().utcTicks = utc;
    clock().fraction = 0;
    return true;
}

void WallClock::advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    auto& c = clock();
    const double ticks = seconds * static_cast<double>(kTicksPerSecond) + c.fraction;
    // A step past the calendar's end stops there (and a double that large has no
    // integer value to cast to).
    if (!(ticks < static_cast<double>(kMaxTicks - c.utcTicks))) {
        c.utcTicks = kMaxTicks;
        c.fraction = 0;
        return;
    }
    const auto whole = static_cast<std::int64_t>(ticks);
    // Carrying the remainder keeps short steps from losing time: a step of 1/60 s is 166666.67
    // ticks, and dropping the fraction would lose about 40 ticks every second.
    c.fraction = ticks - static_cast<double>(whole);
    // The bound is needed again because the comparison above was made in double, which cannot hold
    // tick counts this large exactly.
    c.utcTicks = std::min(kMaxTicks, c.utcTicks + whole);
}

void WallClock::resetToReal() {
    clock().initialised = false;
    // Reads the system time now rather than at the next use of the clock.
    clock();
}

}  // namespace lr
