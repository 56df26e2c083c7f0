#pragma once
#include "platform/core/object.h"

namespace lr {

class LevelManager;

/// Builds the run's screens under the scene root and hands them to the level controller.
void buildGameplayScreens(Object& root, LevelManager& level, bool endless);

}  // namespace lr
