#pragma once
// The one place every reflected controller is registered from (see platform/core/reflect.h).
#include "platform/core/reflect.h"

namespace lr {

/// Registers every class listed in LR_REFLECTED_CLASSES; safe to call more than once.
void registerReflectedClasses(ReflectRegistry& r = ReflectRegistry::global());

}  // namespace lr
