#include "platform/core/number_text.h"

#include <fmt/format.h>

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace lr {

std::string floatText(float v) {
    if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    return fmt::format("{:.7g}", static_cast<double>(v));
}

namespace {

// Room in front of the digits for a carried '1' and a sign.
constexpr std::size_t kFixedRoom = 2;
static_assert(sizeof(FixedTextBuffer::chars) >= kFixedRoom + 309 + 1 + 60 + 8,
              "the longest \"{:.60f}\" of a finite double must fit");

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;

// The same digits in integer arithmetic, for the values screens show (|v| < 2^63):
// v = m * 2^e exactly, and m * 10^(decimals + 1) < 2^53 * 10^16 < 2^107, so the kept
// digits and the one after them come out with no rounding at all. Printing 60 decimals
// of the exact value took big-number arithmetic, a tenth of a headless run.
std::size_t fixedExact(char* s, double a, int decimals) {
    int exp = 0;
    const double frac = std::frexp(a, &exp);
    const auto m = static_cast<std::uint64_t>(std::ldexp(frac, 53));
    const int e = exp - 53;
    Wide scale = 1;
    for (int i = 0; i <= decimals; ++i) scale *= 10;
    const Wide p = static_cast<Wide>(m) * scale;
    const Wide q = e >= 0 ? p << e : (-e >= 128 ? Wide(0) : p >> -e);
    Wide r = q / 10 + (q % 10 >= 5 ? 1 : 0);
    char digits[48];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(r % 10));
        r /= 10;
    } while (r != 0);
    const auto d = static_cast<std::size_t>(decimals);
    while (n <= d) digits[n++] = '0';  // at least one digit before the dot
    std::size_t len = 0;
    for (std::size_t i = n; i-- > 0;) {
        if (i + 1 == d) s[len++] = '.';
        s[len++] = digits[i];
    }
    return len;
}
#endif

}  // namespace

// The exact value's digits, then a decimal rounding of halves away from zero, no "-0".
std::string_view fixedTextInto(FixedTextBuffer& buf, double v, int decimals) {
    if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    decimals = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
    char* s = buf.chars + kFixedRoom;
#ifdef __SIZEOF_INT128__
    if (std::fabs(v) < 0x1p63) {
        std::size_t len = fixedExact(s, std::fabs(v), decimals);
        const bool zero = std::string_view(s, len).find_first_not_of("0.") == std::string_view::npos;
        if (v < 0 && !zero) {
            *--s = '-';
            ++len;
        }
        return {s, len};
    }
#endif
    const auto out = fmt::format_to_n(s, sizeof buf.chars - kFixedRoom, "{:.60f}", std::fabs(v));
    assert(out.size <= sizeof buf.chars - kFixedRoom && "a finite double's fixed text outgrew its buffer");
    const std::string_view digits(s, out.size);
    const std::size_t dot = digits.find('.');
    const auto d = static_cast<std::size_t>(decimals);
    std::size_t len = dot + d + (decimals > 0 ? 1 : 0);
    if (s[dot + d + 1] >= '5') {
        std::size_t i = len;
        while (i-- > 0) {
            if (s[i] == '.') continue;
            if (s[i] == '9') {
                s[i] = '0';
                continue;
            }
            ++s[i];
            break;
        }
        if (i == static_cast<std::size_t>(-1)) {
            *--s = '1';
            ++len;
        }
    }
    const bool zero = std::string_view(s, len).find_first_not_of("0.") == std::string_view::npos;
    if (v < 0 && !zero) {
        *--s = '-';
        ++len;
    }
    return {s, len};
}

std::string fixedText(double v, int decimals) {
    FixedTextBuffer buf;
    return std::string(fixedTextInto(buf, v, decimals));
}

}  // namespace lr
