#include "run/detail/run_text.h"

#include "platform/core/reflect.h"
#include "run/reflected_run.h"
#include "vehicle/reflected_vehicle.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>

namespace lr::run_text {

std::string defaultFloat(float v) {
    if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    return fmt::format("{:.7g}", static_cast<double>(v));
}

std::string fixed(double v, int decimals) {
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

namespace {

#define LR_RUN_PANEL_NAME(Class) #Class,
constexpr std::string_view kPanelClasses[] = {
    LR_REFLECTED_RUN(LR_RUN_PANEL_NAME)
    LR_REFLECTED_VEHICLE(LR_RUN_PANEL_NAME)
    LR_REFLECTED_CONTROLS(LR_RUN_PANEL_NAME)
};
#undef LR_RUN_PANEL_NAME

std::string valueText(const Json& j) {
    if (j.is_number_float()) return fmt::format("{:.2f}", j.get<double>());
    if (j.is_string()) return j.get<std::string>();
    return j.dump();
}

}  // namespace

std::string developerPanel(const ReflectRegistry& registry) {
    std::string out;
    for (std::string_view name : kPanelClasses) {
        const ReflectClass* cls = registry.find(name);
        if (!cls) continue;
        void* self = cls->liveInstance();
        if (!self) continue;
        out += fmt::format("{}\n", name);
        for (const ReflectField& f : cls->fields) {
            if (f.isStatic || f.typeName == "object path or null") continue;
            const Json value = f.get(self);
            // Lists of scene references are as noisy as single ones.
            if (value.is_array() && !value.empty() && value.front().is_string()) continue;
            out += fmt::format("  {}: {}\n", f.name, valueText(value));
        }
    }
    return out;
}

}  // namespace lr::run_text
