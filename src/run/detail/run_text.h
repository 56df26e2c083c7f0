#pragma once
// Number texts of the run's screens and the developer panel's listing.
#include "platform/core/number_text.h"

#include <string>

namespace lr {
class ReflectRegistry;
}

namespace lr::run_text {

/// The score's text (see floatText).
inline std::string defaultFloat(float v) { return floatText(v); }
/// See fixedText.
inline std::string fixed(double v, int decimals) { return fixedText(v, decimals); }
/// One block per live controller of the run: its name, then "  field: value" lines
/// (scene references left out).
std::string developerPanel(const ReflectRegistry& registry);

}  // namespace lr::run_text
