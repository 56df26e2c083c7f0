#pragma once
// The crash reporter: a bounded ring of crash-log lines and, once handlers are
// installed, a report written at an uncaught exception or a fatal signal (SIGSEGV,
// SIGABRT, SIGFPE, SIGILL, SIGBUS): the reason, the last crash-log lines and a
// stack trace, into crash_<launch time>_<pid>.txt in the data folder (and to
// stderr). Everything the handlers write is prepared beforehand, so the signal
// path only calls write, backtrace_symbols_fd, fsync and raise.
// Process-wide: signal handlers are. The dependency check completes through
// ServiceQueue, so it needs a live Engine.
#include "platform/core/handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class Component;

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

/// "available", "unavailable (disabled)", ... (for log lines).
const char* dependencyStatusName(DependencyStatus s);

class CrashReporter {
public:
    static constexpr std::size_t kRingLines = 32;
    static constexpr std::size_t kMaxLineLength = 239;  // longer lines are cut

    /// At launch: sets the folder reports go to, logs each report an earlier run
    /// left there (by file name) and renames it to crash_..._<pid>.seen.txt so it is
    /// reported once. Empty report files of runs that ended cleanly are removed.
    static void init(const std::string& dataDir);
    /// File names of the reports init found this time (after renaming).
    static std::vector<std::string> foundReports();

    /// Completes on a later frame with the status the knob sets (Available unless told).
    static void checkDependencies(std::function<void(DependencyStatus)> done);
    static void checkDependencies(Weak<Component> receiver, std::function<void(DependencyStatus)> done);
    /// Knob for tests and the driver; process-wide.
    static void setDependencyStatus(DependencyStatus s);

    /// Appends a line to the crash log (the ring keeps the last kRingLines).
    static void log(std::string_view line);
    /// The ring's lines, oldest first.
    static std::vector<std::string> lines();
    static void clearLines();

    /// Reports uncaught exceptions and fatal signals as crashes from now on
    /// (idempotent). Opens the report file of this launch when init gave a folder.
    static void installHandlers();
    /// Where this launch's report would go; empty without a data folder.
    static std::string reportPath();
};

/// Held by every thread the game starts, for the thread's whole life: it gives the
/// thread a signal stack of its own, so a crash there (a stack overflow included) is
/// reported as one on the main thread is. Without it the handler would need the very
/// stack that overflowed, and the report would stay empty.
class CrashThreadScope {
public:
    CrashThreadScope();
    ~CrashThreadScope();
    CrashThreadScope(const CrashThreadScope&) = delete;
    CrashThreadScope& operator=(const CrashThreadScope&) = delete;

private:
    void* stack_;
};

}  // namespace lr
