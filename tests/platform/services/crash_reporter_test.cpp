#include "support/temp_dir.h"
#include "platform/services/crash_reporter.h"

#include "support/world.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define LR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LR_UNDER_ASAN 1
#endif
#endif

namespace lr {
namespace {

namespace fs = std::filesystem;

// Deep enough to overflow any thread's stack (the bound only keeps the compiler from
// calling the recursion endless).
volatile int g_depthLimit = 1 << 30;
int recurse(int n) {
    volatile char frame[512];
    frame[0] = static_cast<char>(n);
    return n < g_depthLimit ? recurse(n + 1) + frame[0] : 0;
}

class CrashReporterTest : public test::WorldTest {
protected:
    CrashReporterTest() : dir_(tmp_.path()) { CrashReporter::clearLines(); }
    ~CrashReporterTest() override {
        CrashReporter::init("");
        CrashReporter::setDependencyStatus(DependencyStatus::Available);
    }

    // The suffix ".txt" also matches ".seen.txt" files, and the order is whatever the directory
    // gives.
    std::vector<std::string> filesNamed(std::string_view suffix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const auto name = e.path().filename().string();
            if (name.ends_with(suffix)) out.push_back(name);
        }
        return out;
    }

    static std::string readAll(const fs::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::TempDir tmp_{"lr_crash_"};
    fs::path dir_;
};

TEST_F(CrashReporterTest, RealCrashWritesAReportTheNextLaunchFinds) {
#ifdef LR_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer owns the fatal signals";
#else
    struct Case {
        const char* name;
        void (*crash)();
        int signal;
        const char* reason;
    };
    const Case cases[] = {
        {"segmentation fault", [] { std::raise(SIGSEGV); }, SIGSEGV, "reason: fatal signal SIGSEGV"},
        {"uncaught exception",
         [] {
             try {
                 throw std::runtime_error("wheel came off");
             } catch (...) {
                 std::terminate();
             }
         },
         SIGABRT, "reason: uncaught exception std::runtime_error: wheel came off"},
        // The handler cannot run on the stack that overflowed: a thread of the game has
        // a signal stack of its own.
        {"stack overflow on a thread of the game",
         [] {
             std::thread([] {
                 const CrashThreadScope crashStack;
                 (void)recurse(0);
             }).join();
         },
         SIGSEGV, "reason: fatal signal SIGSEGV"},
        {"segmentation fault on a thread of the game",
         [] {
             std::thread([] {
                 const CrashThreadScope crashStack;
                 std::raise(SIGSEGV);
             }).join();
         },
         SIGSEGV, "reason: fatal signal SIGSEGV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, STDERR_FILENO);  // the report's stderr copy would clutter the run
            CrashReporter::init(dir_.string());
            for (int i = 0; i < 40; ++i) CrashReporter::log("line " + std::to_string(100 + i));
            CrashReporter::installHandlers();
            c.crash();
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended without a signal, status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        // This process's own report file, open for a crash of its own, is no report yet
        // (it exists only when an earlier test of this process installed the handlers).
        auto reports = filesNamed(".txt");
        std::erase(reports, fs::path(CrashReporter::reportPath()).filename().string());
        ASSERT_EQ(reports.size(), 1u);
        const std::string text = readAll(dir_ / reports[0]);
        EXPECT_TRUE(text.starts_with("Lane Rush crash report\n")) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("\n  line 108\n"), std::string::npos);  // the oldest of the last 32
        EXPECT_NE(text.find("\n  line 139\nstack trace:\n"), std::string::npos);
        EXPECT_EQ(text.find("line 107"), std::string::npos);
        const auto trace = text.substr(text.find("stack trace:\n") + 13);
        EXPECT_GT(trace.size(), std::string("end of report\n").size() + 10);  // some frames
        EXPECT_TRUE(text.ends_with("end of report\n"));
        EXPECT_EQ(text.find("end of report"), text.rfind("end of report"));  // one report

        // The next launch names it once and keeps it as seen.
        Log::clearCapture();
        CrashReporter::init(dir_.string());
        EXPECT_TRUE(Log::contains("an earlier run crashed; its report is " + reports[0]));
        const auto seen = filesNamed(".seen.txt");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(CrashReporter::foundReports(), seen);
        EXPECT_EQ(readAll(dir_ / seen[0]), text);
        Log::clearCapture();
        CrashReporter::init(dir_.string());
        EXPECT_FALSE(Log::contains("crashed"));
        fs::remove(dir_ / seen[0]);
    }
#endif
}

TEST_F(CrashReporterTest, InitKeepsLiveRunsFilesAndDropsEmptyOnesOfEndedRuns) {
    const std::string mine = "crash_20240101-000000_" + std::to_string(::getpid()) + ".txt";
    // The id 2147483000 is above any process id Linux hands out, so the owner counts as ended; the
    // empty file means no crash was written.
    std::ofstream(dir_ / "crash_20240101-000000_2147483000.txt");  // ended cleanly
    std::ofstream(dir_ / mine);                                      // still running
    std::ofstream(dir_ / "crash_notes.md") << "not ours";
    CrashReporter::init(dir_.string());
    EXPECT_TRUE(CrashReporter::foundReports().empty());
    EXPECT_FALSE(fs::exists(dir_ / "crash_20240101-000000_2147483000.txt"));
    EXPECT_TRUE(fs::exists(dir_ / mine));
    EXPECT_TRUE(fs::exists(dir_ / "crash_notes.md"));
    const auto path = fs::path(CrashReporter::reportPath());
    EXPECT_EQ(path.parent_path(), dir_);
    EXPECT_TRUE(path.filename().string().ends_with("_" + std::to_string(::getpid()) + ".txt"));
}

TEST_F(CrashReporterTest, RingKeepsTheLastLinesFlattenedAndCut) {
    CrashReporter::log("two\nlines");
    CrashReporter::log(std::string(500, 'x'));
    auto lines = CrashReporter::lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "two lines");
    EXPECT_EQ(lines[1].size(), CrashReporter::kMaxLineLength);
    for (int i = 0; i < 50; ++i) CrashReporter::log(std::to_string(i));
    lines = CrashReporter::lines();
    ASSERT_EQ(lines.size(), CrashReporter::kRingLines);
    // After 50 numbers, 0 to 49, the last 32 are 18 to 49; the two earlier entries are gone too.
    EXPECT_EQ(lines.front(), "18");
    EXPECT_EQ(lines.back(), "49");
}

TEST_F(CrashReporterTest, DependencyCheckAnswersOnALaterFrame) {
    std::vector<DependencyStatus> got;
    CrashReporter::checkDependencies([&](DependencyStatus s) { got.push_back(s); });
    CrashReporter::setDependencyStatus(DependencyStatus::UnavailableMissing);
    CrashReporter::checkDependencies([&](DependencyStatus s) { got.push_back(s); });
    EXPECT_TRUE(got.empty());
    frames(1);
    // Each check keeps the status from the moment of its call: the first still answers Available
    // although the status changed before the frame.
    EXPECT_EQ(got, (std::vector{DependencyStatus::Available, DependencyStatus::UnavailableMissing}));
}

}  // namespace
}  // namespace lr
