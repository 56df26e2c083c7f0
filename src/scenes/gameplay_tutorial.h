#pragma once
// The gameplay scene's first-time tutorial: its controller with the pickup makers it
// places, the two pointing hands with their prompts over the lane buttons, and the lane
// buttons' presses handed to the tutorial beside the lane change.
#include "platform/core/object.h"

namespace lr {

/// Builds under sceneRoot. Call it after the in-run panel ("GameplayPanel", holding the
/// lane buttons "RightButton" and "LeftButton") exists under sceneRoot; a missing button
/// is logged and left unbound.
void buildGameplayTutorial(Object& sceneRoot);

}  // namespace lr
