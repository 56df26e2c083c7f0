#pragma once
// The platform log. Output can be muted (the gameplay scene does so for the rest of
// the process), but every line is still captured so tests and the driver read it.
// Each line carries a level kept beside its text, never written into it: the words
// of a line are fixed, and readers that compare them must not see a prefix.
#include <fmt/format.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class Log {
public:
    /// info: what happened. warning: a bad value was refused and replaced, or a request
    /// could not be met and was skipped. error: a failure that loses something (a store
    /// that cannot be opened or saved, a routine that threw).
    enum class Level : unsigned char { info, warning, error };

    /// Writes one line: captured always, printed to stderr only while output is on.
    static void write(std::string_view line, Level level = Level::info);
    /// Formats into a buffer on the stack (a line of a few hundred characters needs no heap).
    template <class... A>
    static void info(fmt::format_string<A...> f, A&&... args) {
        writeFormatted(Level::info, f, std::forward<A>(args)...);
    }
    template <class... A>
    static void warning(fmt::format_string<A...> f, A&&... args) {
        writeFormatted(Level::warning, f, std::forward<A>(args)...);
    }
    template <class... A>
    static void error(fmt::format_string<A...> f, A&&... args) {
        writeFormatted(Level::error, f, std::forward<A>(args)...);
    }
    /// Output on or off; capture is unaffected.
    static void setEnabled(bool on);
    static bool enabled();
    /// The last n captured lines, oldest first.
    static std::vector<std::string> lastLines(std::size_t n);
    /// The levels of the same lines as lastLines(n), in the same order.
    static std::vector<Level> lastLevels(std::size_t n);
    /// "info", "warning" or "error".
    static std::string_view levelName(Level level);
    /// Total lines captured since start (or the last clearCapture).
    static std::size_t count();
    /// True if any captured line contains the text (for tests and tools).
    static bool contains(std::string_view text);
    static void clearCapture();

private:
    template <class... A>
    static void writeFormatted(Level level, fmt::format_string<A...> f, A&&... args) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), f, std::forward<A>(args)...);
        write(std::string_view(line.data(), line.size()), level);
    }
};

}  // namespace lr
