#include "platform/core/log.h"

#include <cstdio>
#include <algorithm>

namespace lr {
namespace {

constexpr std::size_t kCaptureLimit = 20000;

// The captured lines as a ring of strings that keep their buffers: once it is full,
// a line is copied into the oldest one's storage, so writing a line of a usual length
// costs the heap nothing.
struct LogState {
    bool enabled = true;
    std::vector<std::string> slots;  // grows to kCaptureLimit, never shrinks
    std::size_t start = 0;           // the oldest line's slot
    std::size_t stored = 0;
    std::size_t total = 0;

    const std::string& line(std::size_t i) const { return slots[(start + i) % kCaptureLimit]; }
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    if (s.enabled) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    const std::size_t at = (s.start + s.stored) % kCaptureLimit;
    if (at == s.slots.size())
        s.slots.emplace_back(line);
    else
        s.slots[at].assign(line);
    if (s.stored < kCaptureLimit)
        ++s.stored;
    else
        s.start = (s.start + 1) % kCaptureLimit;
    ++s.total;
}

void Log::setEnabled(bool on) { state().enabled = on; }
bool Log::enabled() { return state().enabled; }

std::vector<std::string> Log::lastLines(std::size_t n) {
    const auto& s = state();
    n = std::min(n, s.stored);
    std::vector<std::string> out;
    out.reserve(n);
    for (std::size_t i = s.stored - n; i < s.stored; ++i) out.push_back(s.line(i));
    return out;
}

std::size_t Log::count() { return state().total; }

bool Log::contains(std::string_view text) {
    const auto& s = state();
    for (std::size_t i = 0; i < s.stored; ++i)
        if (s.line(i).find(text) != std::string::npos) return true;
    return false;
}

void Log::clearCapture() {
    auto& s = state();
    s.start = 0;
    s.stored = 0;
    s.total = 0;
}

}  // namespace lr
