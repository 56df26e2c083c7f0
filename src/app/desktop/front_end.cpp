#include "app/desktop/front_end.h"

#include "ads/fire_base_remote_config.h"
#include "app/desktop/driver.h"
#include "app/reflected_classes.h"
#include "app/desktop/window_loop.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/frame_heap_count.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/consent.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/remote_config.h"
#include "platform/services/review.h"
#include "scenes/scenes.h"
#include "scenes/game_sounds.h"

#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace lr {
namespace {

template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

volatile std::sig_atomic_t g_stopSignal = 0;
volatile std::sig_atomic_t g_endInputOnStop = 0;

extern "C" void onStopSignal(int) {
    g_stopSignal = 1;
    // The driver waits on stdin for its next command: from now on it reads the end of its
    // input and quits as it does then. open and dup2 are safe in a signal handler.
    if (g_endInputOnStop) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
        }
    }
}

// SIGINT, SIGTERM and SIGHUP end the game as its own quit does, so the store is flushed
// first. Installed before SDL starts, which then leaves them to us. A second signal ends
// the process at once, should the way out hang.
void installStopSignals(bool endInput) {
    g_endInputOnStop = endInput ? 1 : 0;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

// The frame loops, window and headless, end at the end of the frame a stop signal came in.
class StopOnSignal : public EngineSystem {
public:
    void endFrame() override {
        if (g_stopSignal) Application::quit();
    }
};

// Headless: frames of one physics step of real time, as fast as the CPU allows, until
// the game quits or the process is asked to stop (the store still flushes then).
void runHeadless(Engine& engine, const FrontEndOptions& opts) {
    if (opts.firstFrame) {
        engine.tick(Engine::kFixedStep);
        // Flushed at once: the start-up measure times this line, not the teardown after it.
        std::fputs("first frame\n", stdout);
        std::fflush(stdout);
        return;
    }
    if (opts.countAllocations) {
        // The first minute goes to the splash, the menu and the first run's start, which
        // build what every later frame reuses.
        FrameHeapCount count(engine, 60);
        while (!Application::quitRequested() && !g_stopSignal) count.tick(Engine::kFixedStep);
        std::cout << count.summary() << std::endl;
        return;
    }
    while (!Application::quitRequested() && !g_stopSignal) engine.tick(Engine::kFixedStep);
}

// The simulated services' state belongs to the engine, so this runs once it exists.
void startServices(const FrontEndOptions& opts) {
    AnalyticsService::setDataDir(opts.dataDir);
    installSwitchDefaults(opts.switchDefaults.empty()
                              ? parseSwitchDefaults("(built in)", embeddedSwitchDefaultsText())
                              : readSwitchDefaultsFile(opts.switchDefaults));
    if (!opts.remoteConfig.empty()) RemoteConfigService::setSource(opts.remoteConfig);
    if (!opts.headless) {
        // In the window the player answers: ads close, consent forms and review dialogs
        // wait for a tap instead of answering themselves.
        AdNetwork::setAutoClose(false);
        ConsentService::setAutoAnswer(false);
        ReviewService::setAutoComplete(false);
    }
}

constexpr const char* kUsage =
    "usage: lanerush [--headless] [--drive] [--data-dir DIR] [--seed N] "
    "[--device-memory-mb N] [--remote-config FILE|URL] [--switch-defaults FILE] [--first-frame]\n"
    "       [--count-allocations] (headless: the heap allocations of warm frames, printed at the end)\n"
    "       lanerush [--headless] --autoplay --level N|--endless [--minutes M]|--all-levels [--seed N] ...\n"
    "       lanerush [--headless] --autoplay --session [--minutes M] [--seed N] (a new player's ad load)";

// The autopilot's flags, checked together once every flag is read.
struct AutoplayFlags {
    bool on = false;
    bool session = false;
    std::optional<int> level;
    bool endless = false;
    bool allLevels = false;
    std::optional<double> minutes;
};

bool checkAutoplay(const AutoplayFlags& f, FrontEndOptions& o, std::string& error) {
    const int modes = (f.level ? 1 : 0) + (f.endless ? 1 : 0) + (f.allLevels ? 1 : 0) + (f.session ? 1 : 0);
    if (!f.on) {
        if (modes > 0 || f.minutes) {
            error = "--level, --endless, --all-levels, --session and --minutes go with --autoplay";
            return false;
        }
        return true;
    }
    if (o.drive) {
        error = "--autoplay and --drive do not go together (the driver has an autoplay command)";
        return false;
    }
    if (f.session) {
        if (modes != 1) {
            error = "--session excludes --level, --endless and --all-levels";
            return false;
        }
        SessionPlan plan;
        plan.minutes = f.minutes.value_or(10);
        plan.seed = o.seed.value_or(1);
        o.session = plan;
        return true;
    }
    if (modes != 1) {
        error = modes == 0 ? "--autoplay needs one of --level N, --endless or --all-levels"
                           : "--level, --endless and --all-levels exclude one another";
        return false;
    }
    if (f.minutes && !f.endless) {
        error = "--minutes goes with --endless";
        return false;
    }
    AutoplayPlan plan;
    if (f.level) {
        plan.mode = AutoplayPlan::Mode::Level;
        plan.level = *f.level;
    } else if (f.endless) {
        plan.mode = AutoplayPlan::Mode::Endless;
        plan.minutes = f.minutes.value_or(0);
    } else {
        plan.mode = AutoplayPlan::Mode::AllLevels;
    }
    // The campaign table is measured on three seeds unless one is asked for.
    if (o.seed) plan.seeds = {*o.seed};
    else if (f.allLevels) plan.seeds = {1, 2, 3};
    o.autoplay = plan;
    return true;
}

}  // namespace

std::optional<FrontEndOptions> parseFrontEndArgs(const std::vector<std::string>& args, std::string& error) {
    FrontEndOptions o;
    AutoplayFlags ap;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--drive") {
            o.drive = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfig)) return std::nullopt;
        } else if (a == "--switch-defaults") {
            if (!value(o.switchDefaults)) return std::nullopt;
        } else if (a == "--seed") {
            std::uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, n)) {
                error = "--seed needs a non-negative integer, got '" + v + "'";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--device-memory-mb") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, n) || n <= 0) {
                error = "--device-memory-mb needs a positive integer, got '" + v + "'";
                return std::nullopt;
            }
            o.deviceMemoryMb = n;
        } else if (a == "--first-frame") {
            o.firstFrame = true;
        } else if (a == "--count-allocations") {
            o.countAllocations = true;
        } else if (a == "--autoplay") {
            ap.on = true;
        } else if (a == "--endless") {
            ap.endless = true;
        } else if (a == "--all-levels") {
            ap.allLevels = true;
        } else if (a == "--session") {
            ap.session = true;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, n) || n < 1 || n > 40) {
                error = "--level needs a campaign level 1..40, got '" + v + "'";
                return std::nullopt;
            }
            ap.level = n;
        } else if (a == "--minutes") {
            double m = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, m) || !(m > 0) || m > 1e6) {
                error = "--minutes needs a positive number of minutes, got '" + v + "'";
                return std::nullopt;
            }
            ap.minutes = m;
        } else if (a == "--help" || a == "-h") {
            error = kUsage;
            return std::nullopt;
        } else {
            error = "unknown option '" + a + "'\n" + kUsage;
            return std::nullopt;
        }
    }
    if (o.drive) o.headless = true;
    if (o.firstFrame && (o.drive || ap.on || !o.headless)) {
        error = "--first-frame goes with --headless alone (not --drive or --autoplay)";
        return std::nullopt;
    }
    if (o.countAllocations && (!o.headless || o.drive || o.firstFrame)) {
        error = "--count-allocations goes with --headless (not --drive or --first-frame)";
        return std::nullopt;
    }
    if (!checkAutoplay(ap, o, error)) return std::nullopt;
    return o;
}

int runFrontEnd(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opts = parseFrontEndArgs(args, error);
    if (!opts) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Made while the splash shows: the main menu is the first scene that plays music.
    // Headless nothing is heard, so nothing is made.
    if (opts->headless)
        useSilentGameMusic(true);
    else
        prepareGameMusic();
    if (opts->seed) Random::global().reseed(*opts->seed);
    if (opts->deviceMemoryMb) Application::setDeviceMemoryMb(*opts->deviceMemoryMb);
    installStopSignals(opts->drive);
    // The session measure plays a new player: a fresh store of its own unless one is named.
    std::filesystem::path sessionStore;
    if (opts->session && opts->dataDir.empty()) {
        std::string templ = (std::filesystem::temp_directory_path() / "lanerush_session_XXXXXX").string();
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "--session: no temporary folder for a fresh store\n");
            return 1;
        }
        sessionStore = templ;
        opts->dataDir = templ;
    }
    if (opts->dataDir.empty()) opts->dataDir = Prefs::defaultDataDir();
    if (!Prefs::open(opts->dataDir)) {
        // Two copies saving over each other would each undo the other's progress.
        if (Prefs::otherCopyHoldsDataDir()) {
            std::fprintf(stderr,
                         "lanerush: another copy of the game is running on the data folder '%s'; close it first "
                         "(or give this one its own --data-dir)\n",
                         opts->dataDir.c_str());
            return kExitDataDirInUse;
        }
        // Otherwise the store has said why in one line, plays on from memory and saves when it can.
    }

    // Before the engine, so a crash while the first scene is built is reported too.
    CrashReporter::init(opts->dataDir);
    CrashReporter::installHandlers();

    registerReflectedClasses();
    int code = 0;
    {
        Engine engine;
        engine.system<StopOnSignal>();
        startServices(*opts);
        registerScenes(engine);
        if (opts->drive) {
            // The driver builds scene 0 itself at the first command that touches the
            // world, so settings sent first reach start-up.
            DriverOptions d;
            d.startScene = kSceneSplash;
            d.dataDir = opts->dataDir;
            Driver driver(engine, d);
            driver.run(std::cin, std::cout);
        } else {
            engine.loadSceneImmediate(kSceneSplash);
            // Attached before the loop, so the window and the headless loop run the same player.
            if (opts->autoplay) engine.system<Autopilot>().startSession(*opts->autoplay, std::cout, true);
            if (opts->session) {
                Random::global().reseed(opts->session->seed);
                ConsentService::setAutoAnswer(false);
                ReviewService::setAutoComplete(false);
                engine.system<SessionPlayer>().start(*opts->session, std::cout);
            }
            if (opts->headless)
                runHeadless(engine, *opts);
            else
                code = runWindow(engine, *opts);
        }
        Application::notifyQuit();
    }
    Prefs::close();
    if (!sessionStore.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(sessionStore, ec);
    }
    return code;
}

}  // namespace lr
