/*
 * Lists the current field values of the live run, vehicle and controls objects as plain text. The
 * class names are fixed at compile time and set the order; the registry supplies each one's
 * instance and fields at the time of the call.
 */
#include "run/detail/run_text.h"

#include "platform/core/reflect.h"
#include "run/reflected_run.h"
#include "vehicle/reflected_vehicle.h"

#include <fmt/format.h>

#include <string_view>

namespace lr::run_text {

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
    // Strings are taken out directly because dump would put quotes round them.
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
        // A class without a live instance gets no heading either.
        if (!self) continue;
        out += fmt::format("{}\n", name);
        for (const ReflectField& f : cls->fields) {
            // This compares the type's wording, so it must match the reflection layer's text
            // exactly.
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
