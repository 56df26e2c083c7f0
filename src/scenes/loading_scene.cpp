#include "platform/core/engine.h"

namespace lr {

// Skeleton: the scene's root object; its controllers arrive with their features.
void buildLoadingScene() {
    Object::create("Loading");
}

}  // namespace lr
