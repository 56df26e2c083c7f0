#pragma once
// The one place every reflected controller is registered from (see platform/core/reflect.h).
#include "platform/core/reflect.h"

#include <string>
#include <vector>

namespace lr {

/// Registers every class listed in LR_REFLECTED_CLASSES; safe to call more than once.
void registerReflectedClasses(ReflectRegistry& r = ReflectRegistry::global());
/// The class names LR_REFLECTED_CLASSES lists, in its order (repeats kept, so a check
/// can see them).
std::vector<std::string> reflectedClassNames();

}  // namespace lr
