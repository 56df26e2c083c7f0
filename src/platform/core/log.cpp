#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace lr {
namespace {

constexpr std::size_t kCaptureLimit = 20000;       // lines kept
constexpr std::size_t kCaptureBytes = 4u << 20;    // of their text
constexpr std::size_t kLongestLine = kCaptureBytes / 8;

// The captured lines: their text in one ring of bytes made once, and where each line
// starts in a ring of records. A line is copied in after the oldest lines in its way
// are dropped, so writing one never costs the heap, however many have been written.
// Both rings are left unfilled when made: the system hands out their pages as lines
// reach them, so a run that logs a few kilobytes holds a few kilobytes, not the rings'
// 4.5 MB.
struct LogState {
    struct Line {
        std::size_t at;
        std::size_t size;
        Log::Level level;
    };
    bool enabled = true;
    std::unique_ptr<char[]> text;
    std::size_t end = 0;        // where the next line's text goes
    std::unique_ptr<Line[]> lines;  // ring of kCaptureLimit records
    std::size_t first = 0;      // the oldest record
    std::size_t stored = 0;
    std::size_t total = 0;

    std::string_view line(std::size_t i) const {
        const Line& l = lines[(first + i) % kCaptureLimit];
        return {text.get() + l.at, l.size};
    }
    void dropOldest() {
        first = (first + 1) % kCaptureLimit;
        --stored;
    }
    // True while the oldest line starts in [from, from + size). Lines of this lap end at
    // or before the cursor; those of the last lap start at or after it, oldest first.
    bool oldestIn(std::size_t from, std::size_t size) const {
        if (stored == 0) return false;
        const Line& l = lines[first];
        return l.at >= from && l.at < from + size;
    }
    void add(std::string_view s, Log::Level level) {
        if (!text) {
            text.reset(new char[kCaptureBytes]);  // not value-initialised: no page is touched yet
            lines.reset(new Line[kCaptureLimit]);
        }
        s = s.substr(0, kLongestLine);
        if (end + s.size() > kCaptureBytes) {
            // No room before the end of the ring: the text starts again at its front.
            while (stored > 0 && lines[first].at >= end) dropOldest();
            end = 0;
        }
        while (oldestIn(end, s.size())) dropOldest();
        if (stored == kCaptureLimit) dropOldest();
        std::memcpy(text.get() + end, s.data(), s.size());
        lines[(first + stored) % kCaptureLimit] = {end, s.size(), level};
        ++stored;
        end += s.size();
    }
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(std::string_view line, Level level) {
    auto& s = state();
    if (s.enabled) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    s.add(line, level);
    ++s.total;
}

void Log::setEnabled(bool on) { state().enabled = on; }
bool Log::enabled() { return state().enabled; }

std::vector<std::string> Log::lastLines(std::size_t n) {
    const auto& s = state();
    n = std::min(n, s.stored);
    std::vector<std::string> out;
    out.reserve(n);
    for (std::size_t i = s.stored - n; i < s.stored; ++i) out.emplace_back(s.line(i));
    return out;
}

std::vector<Log::Level> Log::lastLevels(std::size_t n) {
    const auto& s = state();
    n = std::min(n, s.stored);
    std::vector<Level> out;
    out.reserve(n);
    for (std::size_t i = s.stored - n; i < s.stored; ++i) out.push_back(s.lines[(s.first + i) % kCaptureLimit].level);
    return out;
}

std::string_view Log::levelName(Level level) {
    switch (level) {
        case Level::warning: return "warning";
        case Level::error: return "error";
        case Level::info: break;
    }
    return "info";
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
    s.first = 0;
    s.stored = 0;
    s.total = 0;
}

}  // namespace lr
