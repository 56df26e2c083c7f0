#include "app/reflected_classes.h"

// One line X(ClassName) per controller that uses LR_REFLECT in its own .cpp. Listing
// them here (instead of registering from static initialisers) keeps every registration
// alive when the linker drops object files of the static library nobody references.
#define LR_REFLECTED_CLASSES(X)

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

}  // namespace lr
