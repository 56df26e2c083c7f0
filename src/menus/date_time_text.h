#pragma once
// The saved date-time texts: decimal 64-bit words of 100 ns ticks since 0001-01-01.
// A claim time is saved as a binary date-time word (kind in the two top bits, local
// times stored as UTC ticks under the local-kind bit, so the text is negative); the
// wheel's free-turn time is plain local ticks. Both decoders refuse anything no writer
// produces, so a damaged text reads as "absent" and never as some far date.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lr {

/// A claim time's text for a local date-time in ticks. The earliest date-time (0), the
/// value of a day never claimed, is written "0" (kind unspecified).
std::string encodeClaimTime(std::int64_t localTicks);

/// Local ticks of a claim-time text: local and UTC kinds are converted from UTC to local,
/// an unspecified kind is taken as it is. Empty, unparseable or out-of-range text is
/// nullopt.
std::optional<std::int64_t> decodeClaimTime(std::string_view text);

/// The plain ticks text ("LastFreeTurnTimeTicks").
std::string encodePlainTicks(std::int64_t ticks);

/// Ticks of a plain ticks text; nullopt unless it is a whole decimal number in
/// 0..kMaxTicks.
std::optional<std::int64_t> decodePlainTicks(std::string_view text);

/// A duration's components as the countdowns show them: truncated toward zero, hours
/// without days (mod 24).
struct DurationParts {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
};
DurationParts durationParts(std::int64_t ticks);

}  // namespace lr
