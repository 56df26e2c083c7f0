/*
 * Converts claim times and free-turn times between tick counts and decimal text, and splits
 * durations for display. Both decoders go through one strict number parser and then check the
 * range, so a caller gets either usable ticks or nullopt.
 */
#include "menus/date_time_text.h"

#include "platform/core/application.h"

#include <charconv>
#include <string>
#include <system_error>

namespace lr {

namespace {

constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t kKindUtc = 0x4000'0000'0000'0000ull;
constexpr std::uint64_t kKindLocal = 0x8000'0000'0000'0000ull;

template <typename T>
std::optional<T> parseWhole(std::string_view text) {
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12; comparing end
    // with last rejects such leftovers.
    if (ec != std::errc{} || end != last || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string encodeClaimTime(std::int64_t localTicks) {
    if (localTicks <= 0) return "0";
    std::int64_t utc = WallClock::localToUtc(localTicks);
    // The shift to UTC can push a time near either limit out of range, so it is clamped before the
    // kind bit is added.
    if (utc < 0) utc = 0;
    if (utc > kMaxTicks) utc = kMaxTicks;
    const std::uint64_t word = static_cast<std::uint64_t>(utc) | kKindLocal;
    return std::to_string(static_cast<std::int64_t>(word));
}

std::optional<std::int64_t> decodeClaimTime(std::string_view text) {
    const std::optional<std::int64_t> parsed = parseWhole<std::int64_t>(text);
    if (!parsed) return std::nullopt;
    const std::uint64_t word = static_cast<std::uint64_t>(*parsed);
    const auto ticks = static_cast<std::int64_t>(word & kTicksMask);
    // The mask keeps 62 bits, which can hold more than the largest date-time.
    if (ticks > kMaxTicks) return std::nullopt;
    // Kind 11 is the local kind of an hour repeated by a clock change: still UTC ticks.
    if ((word & (kKindLocal | kKindUtc)) == 0) return ticks;
    return WallClock::utcToLocal(ticks);
}

std::string encodePlainTicks(std::int64_t ticks) { return std::to_string(ticks); }

std::optional<std::int64_t> decodePlainTicks(std::string_view text) {
    const std::optional<std::int64_t> parsed = parseWhole<std::int64_t>(text);
    if (!parsed || *parsed < 0 || *parsed > kMaxTicks) return std::nullopt;
    return parsed;
}

DurationParts durationParts(std::int64_t ticks) {
    // For example, 90061 seconds is 25 h 1 min 1 s and gives 1, 1, 1.
    const std::int64_t totalSeconds = ticks / kTicksPerSecond;
    return {(totalSeconds / 3600) % 24, (totalSeconds / 60) % 60, totalSeconds % 60};
}

}  // namespace lr
