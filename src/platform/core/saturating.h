#pragma once
// Coins, counters and saved numbers are 32-bit ints; signed overflow is undefined, so
// every sum that could leave the range is taken in 64 bits and pinned to its ends.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace lr {

/// v pinned to the int range.
constexpr int saturateToInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// a + b in 64 bits, pinned to the int range; b may be negative.
constexpr int saturatingAdd(int a, std::int64_t b) { return saturateToInt(static_cast<std::int64_t>(a) + b); }

}  // namespace lr
