#include "app/reflected_classes.h"

#include "ads/reflected_ads.h"
#include "hazards/reflected_hazards.h"
#include "menus/reflected_menus.h"
#include "presentation/reflected_presentation.h"
#include "run/reflected_run.h"
#include "shell/reflected_shell.h"
#include "vehicle/reflected_vehicle.h"

// Each area lists its controllers that use LR_REFLECT, one X(ClassName) per line, in
// its own reflected_*.h. Listing them (instead of registering from static
// initialisers) keeps every registration alive when the linker drops object files of
// the static library that nobody references.
#define LR_REFLECTED_CLASSES(X) \
    LR_REFLECTED_ADS(X)         \
    LR_REFLECTED_ADS_SERVICES(X) \
    LR_REFLECTED_SHELL(X)       \
    LR_REFLECTED_RUN(X)         \
    LR_REFLECTED_MENUS(X)       \
    LR_REFLECTED_VEHICLE(X)     \
    LR_REFLECTED_CONTROLS(X)    \
    LR_REFLECTED_PRESENTATION(X) \
    LR_REFLECTED_PICKUPS(X)     \
    LR_REFLECTED_HAZARDS(X)     \
    LR_REFLECTED_POLICE(X)      \
    LR_REFLECTED_TRAINS(X)      \
    LR_REFLECTED_HELI(X)

namespace lr {

#define LR_DECLARE_REFLECTED(Class) void reflectClass_##Class(ReflectRegistry&);
LR_REFLECTED_CLASSES(LR_DECLARE_REFLECTED)
#undef LR_DECLARE_REFLECTED

void registerReflectedClasses(ReflectRegistry& r) {
#define LR_CALL_REFLECTED(Class) reflectClass_##Class(r);
    LR_REFLECTED_CLASSES(LR_CALL_REFLECTED)
#undef LR_CALL_REFLECTED
    (void)r;
}

std::vector<std::string> reflectedClassNames() {
    std::vector<std::string> names;
#define LR_NAME_REFLECTED(Class) names.emplace_back(#Class);
    LR_REFLECTED_CLASSES(LR_NAME_REFLECTED)
#undef LR_NAME_REFLECTED
    return names;
}

}  // namespace lr
