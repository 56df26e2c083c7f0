/*
 * Keeps the folder, report path and list of earlier reports behind crash reporting, and leaves the
 * writing itself to the detail handlers. At launch, init first sorts out what earlier runs left in
 * the folder, then names this run's report file; installHandlers arms the handlers. The two may
 * come in either order, because whichever runs second opens the file. One state object serves the
 * whole process, while crash-log lines bypass it and go straight to the ring.
 */
#include "platform/services/crash_reporter.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/services/detail/crash_reporter_handlers.h"
#include "platform/services/service_queue.h"

#include <fmt/chrono.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace lr {
namespace {

namespace fs = std::filesystem;

struct ReporterState {
    // Held while init and installHandlers set or open the report path, and while the getters copy
    // the path or the found list.
    std::mutex mutex;
    std::string dataDir;
    std::string reportPath;
    std::vector<std::string> found;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
};

// Built on first use, so it is ready even for a call made during static initialisation.
ReporterState& state() {
    static ReporterState s;
    return s;
}

constexpr std::string_view kPrefix = "crash_";
constexpr std::string_view kSuffix = ".txt";
constexpr std::string_view kSeenSuffix = ".seen.txt";

// The ticks are already local time, so gmtime formats them as they stand; localtime would apply
// the zone offset a second time.
std::string launchStamp() {
    const auto secs = static_cast<std::time_t>((WallClock::nowLocalTicks() - kUnixEpochTicks) / kTicksPerSecond);
    return fmt::format("{:%Y%m%d-%H%M%S}", fmt::gmtime(secs));
}

std::string reportHeader() {
    const auto secs = static_cast<std::time_t>((WallClock::nowLocalTicks() - kUnixEpochTicks) / kTicksPerSecond);
    return fmt::format("Lane Rush crash report\nversion: {}\npackage: {}\npid: {}\nlaunched: {:%Y-%m-%d %H:%M:%S}\n",
                       Application::version(), Application::packageId(), ::getpid(), fmt::gmtime(secs));
}

// A seen report ends in .txt too, so it has to be ruled out separately. The size test demands some
// text between prefix and suffix: crash_.txt has 10 characters, exactly 6 + 4, and is refused.
bool isUnseenReportName(std::string_view name) {
    return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
           name.ends_with(kSuffix) && !name.ends_with(kSeenSuffix);
}

// The pid is the text between the last '_' and ".txt"; 0 if there is none.
int pidOfReportName(std::string_view name) {
    const auto stem = name.substr(0, name.size() - kSuffix.size());
    const auto us = stem.rfind('_');
    int pid = 0;
    if (us == std::string_view::npos) return 0;
    const auto digits = stem.substr(us + 1);
    // For crash_a_42.txt the digits are 42 and so is the result. The number must use up the whole
    // text, so crash_a_42x.txt gives 0.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return ec == std::errc() && end == digits.data() + digits.size() ? pid : 0;
}

// An empty report file is the one a run opened in advance and never needed.
// Only a run that has ended may lose it.
bool belongsToLiveProcess(int pid) { return pid > 0 && (pid == ::getpid() || ::kill(pid, 0) == 0); }

// Gathers the paths first and renames afterwards, since a directory changed during iteration may
// or may not show the changed entries.
std::vector<std::string> collectEarlierReports(const std::string& dir) {
    std::vector<fs::path> candidates;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec) && isUnseenReportName(entry.path().filename().string()))
            candidates.push_back(entry.path());
    }
    // Directory order is unspecified. The fixed-width launch stamp makes name order launch order,
    // so older reports are logged first.
    std::sort(candidates.begin(), candidates.end());
    std::vector<std::string> found;
    for (const auto& path : candidates) {
        const std::string name = path.filename().string();
        const auto size = fs::file_size(path, ec);
        if (ec) continue;
        if (size == 0) {
            // A name without a readable pid gives 0, which counts as no live process, so its empty
            // file goes too.
            if (!belongsToLiveProcess(pidOfReportName(name))) fs::remove(path, ec);
            continue;
        }
        // crash_a_42.txt becomes crash_a_42.seen.txt, which isUnseenReportName refuses at the next
        // launch.
        const std::string seenName = name.substr(0, name.size() - kSuffix.size()) + std::string(kSeenSuffix);
        fs::rename(path, path.parent_path() / seenName, ec);
        // The report is still listed, under its old name; as that name stays unseen, the next init
        // reports it again.
        if (ec) {
            Log::error("CrashReporter: an earlier run crashed; its report {} could not be renamed: {}", name,
                       ec.message());
            found.push_back(name);
        } else {
            Log::info("CrashReporter: an earlier run crashed; its report is {} (kept as {})", name, seenName);
            found.push_back(seenName);
        }
    }
    return found;
}

// Callers hold the state mutex. An empty path is no failure: the header is still stored for the
// stderr report and nothing is logged.
void prepare(const std::string& path) {
    if (!detail::crashPrepareReport(path, reportHeader()))
        Log::error("CrashReporter: cannot open report file {}: {}; crash reports go to stderr only", path,
                   std::strerror(errno));
}

}  // namespace

const char* dependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "available";
        case DependencyStatus::UnavailableDisabled: return "unavailable (disabled)";
        case DependencyStatus::UnavailableMissing: return "unavailable (missing)";
        case DependencyStatus::UnavailableOther: return "unavailable (other)";
    }
    return "unknown";
}

void CrashReporter::init(const std::string& dataDir) {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    st.dataDir = dataDir;
    st.found.clear();
    st.reportPath.clear();
    if (dataDir.empty()) return;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    st.found = collectEarlierReports(dataDir);
    st.reportPath = (fs::path(dataDir) / (std::string(kPrefix) + launchStamp() + "_" +
                                          std::to_string(::getpid()) + std::string(kSuffix)))
                        .string();
    // Until handlers are installed no file is created here; installHandlers opens it later from
    // the stored path.
    if (detail::crashHandlersInstalled()) prepare(st.reportPath);
}

std::vector<std::string> CrashReporter::foundReports() {
    std::lock_guard lock(state().mutex);
    return state().found;
}

void CrashReporter::checkDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus s = state().dependencyStatus;
    // The status is captured now, so a knob turned before the callback runs does not change this
    // answer.
    ServiceQueue::post([s, done = std::move(done)] {
        if (done) done(s);
    });
}

void CrashReporter::checkDependencies(Weak<Component> receiver, std::function<void(DependencyStatus)> done) {
    const DependencyStatus s = state().dependencyStatus;
    ServiceQueue::post(receiver, [s, done = std::move(done)] {
        if (done) done(s);
    });
}

void CrashReporter::setDependencyStatus(DependencyStatus s) { state().dependencyStatus = s; }

void CrashReporter::log(std::string_view line) { detail::crashRingPush(line); }
std::vector<std::string> CrashReporter::lines() { return detail::crashRingLines(); }
void CrashReporter::clearLines() { detail::crashRingClear(); }

void CrashReporter::installHandlers() {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    if (detail::crashHandlersInstalled()) return;
    // Header and file must be in place before the handlers go live, as a signal can arrive right
    // after.
    prepare(st.reportPath);
    detail::crashInstallHandlers();
    if (st.reportPath.empty())
        Log::info("CrashReporter: no data folder; crash reports go to stderr only");
    else
        Log::info("CrashReporter: crash reports go to {}", st.reportPath);
}


// A signal stack belongs to one thread, so the scope must end on the thread that began it. A null
// stack_ means none could be made, and the destructor then does nothing.
CrashThreadScope::CrashThreadScope() : stack_(detail::crashThreadStackBegin()) {}
CrashThreadScope::~CrashThreadScope() { detail::crashThreadStackEnd(stack_); }

std::string CrashReporter::reportPath() {
    std::lock_guard lock(state().mutex);
    return state().reportPath;
}

}  // namespace lr
