#pragma once
// Included first in every file of the browser build. The browser toolchain's C++ library
// (libc++ 13) has std::from_chars for integers only; the game also reads decimal numbers
// with it. These overloads give the floating-point ones the standard describes for the
// general format: no leading spaces or '+', "inf"/"nan" accepted, no hex prefix, the
// value untouched on failure.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace lr::webcompat {

template <class T>
std::from_chars_result fromCharsFloat(const char* first, const char* last, T& value) {
    std::from_chars_result r{first, std::errc::invalid_argument};
    if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r')) return r;
    std::string text(first, last);
    // strtod would read "0x1p3" as hex; from_chars reads the "0" and stops there.
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        text.resize(sign + 1);
    char* end = nullptr;
    errno = 0;
    T v;
    if constexpr (sizeof(T) == sizeof(float)) v = std::strtof(text.c_str(), &end);
    else v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return r;
    r.ptr = first + (end - text.c_str());
    if (errno == ERANGE) {
        r.ec = std::errc::result_out_of_range;
        return r;
    }
    value = v;
    r.ec = std::errc();
    return r;
}

}  // namespace lr::webcompat

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return lr::webcompat::fromCharsFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return lr::webcompat::fromCharsFloat(first, last, value);
}

}  // namespace std
