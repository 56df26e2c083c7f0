#pragma once
// The platform log. Output can be muted (the gameplay scene does so for the rest of
// the process), but every line is still captured so tests and the driver read it.
#include <fmt/format.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class Log {
public:
    /// Writes one line: captured always, printed to stderr only while output is on.
    static void write(std::string_view line);
    /// Formats into a buffer on the stack (a line of a few hundred characters needs no heap).
    template <class... A>
    static void info(fmt::format_string<A...> f, A&&... args) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), f, std::forward<A>(args)...);
        write(std::string_view(line.data(), line.size()));
    }
    /// Output on or off; capture is unaffected.
    static void setEnabled(bool on);
    static bool enabled();
    /// The last n captured lines, oldest first.
    static std::vector<std::string> lastLines(std::size_t n);
    /// Total lines captured since start (or the last clearCapture).
    static std::size_t count();
    /// True if any captured line contains the text (for tests and tools).
    static bool contains(std::string_view text);
    static void clearCapture();
};

}  // namespace lr
