#pragma once
// Number texts of the run's screens and the developer panel's listing.
#include <string>

namespace lr {
class ReflectRegistry;
}

namespace lr::run_text {

/// A float as the score shows it: up to 7 significant digits, no trailing zeros ("12.5").
std::string defaultFloat(float v);
/// Fixed decimals, halves rounded away from zero on the exact value (0.125 -> "0.13").
std::string fixed(double v, int decimals);
/// One block per live controller of the run: its name, then "  field: value" lines
/// (scene references left out).
std::string developerPanel(const ReflectRegistry& registry);

}  // namespace lr::run_text
