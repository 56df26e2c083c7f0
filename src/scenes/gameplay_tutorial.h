#pragma once
// The gameplay scene's first-time tutorial: its controller with the pickup makers it
// places, the two pointing hands with their prompts over the lane buttons, and the lane
// buttons' presses handed to the tutorial beside the lane change.
#include "platform/core/object.h"
#include "scenes/gameplay_parts.h"

namespace lr {

/// Builds under parts.root, the hands on the in-run panel, the presses on the controls'
/// lane buttons; throws when one of those is missing.
void buildGameplayTutorial(const GameplayParts& parts);

}  // namespace lr
