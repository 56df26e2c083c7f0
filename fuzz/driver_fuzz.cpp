// The automation driver reads command lines from outside scripts. Its parsing is spread
// over the command handlers, so the target feeds whole lines to Driver::handle against
// the real scenes: any line must give exactly one JSON object with "ok", and never
// undefined behaviour. Lines that would leave the process (screenshots write files)
// or run for long (more than a few seconds of frames) are skipped.
#include "app/desktop/driver.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"
#include "run/ftue_manager.h"
#include "scenes/scenes.h"
#include "shell/loading_manager.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr std::size_t kMaxLines = 12;
constexpr double kMaxSecondsPerLine = 4.0;

// advance/frames with a count the target cannot afford are left out (the driver's own
// bound is two million frames, which is right for QA and too slow for a fuzzer).
bool tooLong(std::string_view line) {
    const bool advance = line.rfind("advance ", 0) == 0;
    const bool frames = line.rfind("frames ", 0) == 0;
    const bool clock = line.rfind("clock advance ", 0) == 0;
    if (!advance && !frames) return clock && line.size() > 24;
    const std::string_view arg = line.substr(line.find(' ') + 1);
    double v = 0;
    const auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
    if (ec != std::errc()) return false;  // the driver refuses it
    return frames ? v > kMaxSecondsPerLine * 60 : v > kMaxSecondsPerLine;
}

bool skipped(std::string_view line) { return line.rfind("screenshot", 0) == 0 || tooLong(line); }

void resetProcessState() {
    lr::Application::reset();
    lr::Prefs::resetForTests();
    lr::Random::global().reseed(7);
    lr::FTUEManager::MytimeScale = 1;
    lr::LoadingManager::Mainmenuloading = false;
    lr::LoadingManager::Endlessloading = false;
    lr::LoadingManager::Gameplayloading = false;
    lr::LoadingManager::Skiploading = false;
    lr::LoadingManager::Gameplayloading2 = false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    lr::Log::setEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetProcessState();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    {
        lr::Engine engine;
        lr::registerScenes(engine);
        lr::Driver driver(engine, lr::DriverOptions{});
        std::size_t start = 0;
        for (std::size_t n = 0; n < kMaxLines && start <= input.size() && !driver.quitCommanded(); ++n) {
            std::size_t end = input.find('\n', start);
            if (end == std::string_view::npos) end = input.size();
            const std::string_view line = input.substr(start, end - start);
            start = end + 1;
            if (skipped(line)) continue;
            const std::string reply = driver.handle(line);
            const auto j = nlohmann::json::parse(reply, nullptr, false);
            check(!j.is_discarded() && j.is_object() && j.contains("ok") && j["ok"].is_boolean());
            check(reply.find('\n') == std::string::npos);
        }
    }
    resetProcessState();
    return 0;
}
