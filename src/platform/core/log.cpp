#include "platform/core/log.h"

#include <cstdio>
#include <deque>

namespace lr {
namespace {

constexpr std::size_t kCaptureLimit = 20000;

struct LogState {
    bool enabled = true;
    std::deque<std::string> lines;
    std::size_t total = 0;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    if (s.enabled) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    s.lines.emplace_back(line);
    if (s.lines.size() > kCaptureLimit) s.lines.pop_front();
    ++s.total;
}

void Log::setEnabled(bool on) { state().enabled = on; }
bool Log::enabled() { return state().enabled; }

std::vector<std::string> Log::lastLines(std::size_t n) {
    auto& s = state();
    n = std::min(n, s.lines.size());
    return {s.lines.end() - static_cast<std::ptrdiff_t>(n), s.lines.end()};
}

std::size_t Log::count() { return state().total; }

bool Log::contains(std::string_view text) {
    for (const auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::clearCapture() {
    state().lines.clear();
    state().total = 0;
}

}  // namespace lr
