#pragma once
// Number texts as the game's screens write them: the conventions of the platform the
// game was designed on, not printf's.
#include <string>
#include <string_view>

namespace lr {

/// Fixed decimals, halves rounded away from zero on the exact value (0.125 -> "0.13",
/// where printf gives "0.12"); always a dot.
std::string fixedText(double v, int decimals);
/// Room for any fixedTextInto result, on the caller's stack.
struct FixedTextBuffer {
    char chars[380];
};
/// fixedText without the heap: the text lives in buf until its next use.
std::string_view fixedTextInto(FixedTextBuffer& buf, double v, int decimals);
/// A float's default text: up to 7 significant digits, no trailing zeros ("12.5").
std::string floatText(float v);

}  // namespace lr
