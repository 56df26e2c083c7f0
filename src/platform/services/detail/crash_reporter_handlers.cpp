#include "platform/services/detail/crash_reporter_handlers.h"

#include "platform/services/crash_reporter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

namespace lr::detail {
namespace {

constexpr std::size_t kSlots = CrashReporter::kRingLines;
constexpr std::size_t kSlotSize = CrashReporter::kMaxLineLength + 1;

// The ring: written under a lock by log calls, read without one by the handlers
// (a line torn by a crash in the middle of log() is an acceptable loss).
char g_ring[kSlots][kSlotSize];
std::size_t g_ringLength[kSlots];
std::atomic<std::size_t> g_ringCount{0};
std::mutex g_ringMutex;

char g_header[1024];
std::size_t g_headerLength = 0;
int g_reportFd = -1;
std::atomic<bool> g_installed{false};
volatile std::sig_atomic_t g_writing = 0;

// A stack of its own, so a stack overflow can still be reported (the main thread's;
// every other thread of the game makes its own, CrashThreadScope).
constexpr std::size_t kAltStackSize = 64 * 1024;
alignas(16) char g_altStack[kAltStackSize];

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

const char* signalText(int sig) {
    switch (sig) {
        case SIGSEGV: return "fatal signal SIGSEGV (segmentation fault)";
        case SIGABRT: return "fatal signal SIGABRT (abort)";
        case SIGFPE: return "fatal signal SIGFPE (arithmetic error)";
        case SIGILL: return "fatal signal SIGILL (illegal instruction)";
        case SIGBUS: return "fatal signal SIGBUS (bus error)";
        default: return "fatal signal";
    }
}

void writeAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w <= 0) return;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

void writeReportTo(int fd, const char* reason, void* const* frames, int frameCount) {
    writeAll(fd, g_header, g_headerLength);
    writeText(fd, "reason: ");
    writeText(fd, reason);
    writeText(fd, "\nlast log lines:\n");
    const std::size_t count = g_ringCount.load(std::memory_order_acquire);
    for (std::size_t i = count > kSlots ? count - kSlots : 0; i < count; ++i) {
        const std::size_t slot = i % kSlots;
        writeText(fd, "  ");
        writeAll(fd, g_ring[slot], std::min(g_ringLength[slot], kSlotSize - 1));
        writeText(fd, "\n");
    }
    writeText(fd, "stack trace:\n");
    backtrace_symbols_fd(frames, frameCount, fd);
    writeText(fd, "end of report\n");
}

void onFatalSignal(int sig) {
    // SA_RESETHAND has put the default action back: re-raising ends the process
    // with this signal once the handler returns (the fault re-runs for SIGSEGV).
    crashWriteReport(signalText(sig));
    std::raise(sig);
}

char g_exceptionText[1024];

[[noreturn]] void onTerminate() {
    // Not a signal handler: formatting is allowed here, but into a fixed buffer.
    const char* what = "std::terminate called without an active exception";
    if (std::exception_ptr e = std::current_exception()) {
        int status = 0;
        const std::type_info* type = abi::__cxa_current_exception_type();
        char* name = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        const char* typeName = name ? name : (type ? type->name() : "unknown type");
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            std::snprintf(g_exceptionText, sizeof g_exceptionText, "uncaught exception %s: %s", typeName, ex.what());
        } catch (...) {
            std::snprintf(g_exceptionText, sizeof g_exceptionText, "uncaught exception %s", typeName);
        }
        std::free(name);
        what = g_exceptionText;
    }
    crashWriteReport(what);
    // The report is written; the abort must not write a second one.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

}  // namespace

void crashRingPush(std::string_view line) {
    std::lock_guard lock(g_ringMutex);
    const std::size_t count = g_ringCount.load(std::memory_order_relaxed);
    const std::size_t slot = count % kSlots;
    const std::size_t n = std::min(line.size(), kSlotSize - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = line[i];
        g_ring[slot][i] = (c == '\n' || c == '\r') ? ' ' : c;
    }
    g_ring[slot][n] = '\0';
    g_ringLength[slot] = n;
    g_ringCount.store(count + 1, std::memory_order_release);
}

std::vector<std::string> crashRingLines() {
    std::lock_guard lock(g_ringMutex);
    const std::size_t count = g_ringCount.load(std::memory_order_relaxed);
    std::vector<std::string> out;
    for (std::size_t i = count > kSlots ? count - kSlots : 0; i < count; ++i)
        out.emplace_back(g_ring[i % kSlots], g_ringLength[i % kSlots]);
    return out;
}

void crashRingClear() {
    std::lock_guard lock(g_ringMutex);
    g_ringCount.store(0, std::memory_order_release);
}

bool crashPrepareReport(const std::string& path, std::string_view header) {
    const std::size_t n = std::min(header.size(), sizeof g_header);
    std::memcpy(g_header, header.data(), n);
    g_headerLength = n;
    const int old = g_reportFd;
    g_reportFd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (old >= 0) ::close(old);
    return path.empty() || g_reportFd >= 0;
}

void crashInstallHandlers() {
    if (g_installed.exchange(true)) return;
    // backtrace() loads its unwinder on first use, which allocates: do it now.
    void* warm[4];
    backtrace(warm, 4);

    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
    std::set_terminate(onTerminate);
}

bool crashHandlersInstalled() { return g_installed.load(); }

void* crashThreadStackBegin() {
    void* stack = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED) return nullptr;
    stack_t ss{};
    ss.ss_sp = stack;
    ss.ss_size = kAltStackSize;
    if (sigaltstack(&ss, nullptr) != 0) {
        ::munmap(stack, kAltStackSize);
        return nullptr;
    }
    return stack;
}

void crashThreadStackEnd(void* stack) {
    if (!stack) return;
    stack_t ss{};
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
    ::munmap(stack, kAltStackSize);
}

void crashWriteReport(const char* reason) {
    if (g_writing) return;  // a fault inside the report itself: give up on it
    g_writing = 1;
    void* frames[64];
    const int frameCount = backtrace(frames, 64);
    if (g_reportFd >= 0) {
        writeReportTo(g_reportFd, reason, frames, frameCount);
        ::fsync(g_reportFd);
    }
    writeReportTo(STDERR_FILENO, reason, frames, frameCount);
    g_writing = 0;
}

}  // namespace lr::detail
