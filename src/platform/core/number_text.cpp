#include "platform/core/number_text.h"

#include <fmt/format.h>

#include <cmath>

namespace lr {

std::string floatText(float v) {
    if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    return fmt::format("{:.7g}", static_cast<double>(v));
}

std::string fixedText(double v, int decimals) {
    if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    decimals = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
    // Enough digits to hold the double's exact value, then a decimal half-away rounding.
    std::string s = fmt::format("{:.60f}", std::fabs(v));
    const std::size_t dot = s.find('.');
    const std::size_t keep = dot + static_cast<std::size_t>(decimals) + (decimals > 0 ? 1 : 0);
    const bool up = s[dot + static_cast<std::size_t>(decimals) + 1] >= '5';
    s.resize(keep);
    if (up) {
        std::size_t i = s.size();
        while (i-- > 0) {
            if (s[i] == '.') continue;
            if (s[i] == '9') {
                s[i] = '0';
                continue;
            }
            ++s[i];
            break;
        }
        if (i == static_cast<std::size_t>(-1)) s.insert(s.begin(), '1');
    }
    const bool zero = s.find_first_not_of("0.") == std::string::npos;
    return (v < 0 && !zero ? "-" : "") + s;
}

}  // namespace lr
