#pragma once
// The run's screens: the in-run panel with its top bar and controls, the intro, the
// count-down, the pause and end panels, the loading cover and the developer panel.
#include "scenes/gameplay_parts.h"

namespace lr {

/// What buildGameplayScreens made that the run's other parts build on.
struct GameplayScreens {
    /// The in-run screen ("GameplayPanel").
    Object* panel = nullptr;
    GameplayControls controls;
};

/// Builds the run's screens under the scene root and hands them to the level controller.
GameplayScreens buildGameplayScreens(Object& root, LevelManager& level, bool endless);

}  // namespace lr
