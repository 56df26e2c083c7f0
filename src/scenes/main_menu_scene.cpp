#include "platform/core/engine.h"

namespace lr {

// Skeleton: the scene's root object; its controllers arrive with their features.
void buildMainMenuScene() {
    Object::create("MainMenu");
}

}  // namespace lr
