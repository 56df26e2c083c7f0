#pragma once
// The gameplay scene's level objective: the LevelProgressManager with the 40 objective
// texts, and its banner on the in-run panel (a dimmed backdrop the objective first sits
// on, the objective text, the progress bar).
#include "platform/core/object.h"
#include "scenes/gameplay_parts.h"

namespace lr {

/// Builds everything under parts.root: the banner on the in-run panel, the progress read
/// from the controls' dashboard, the level start bound to the level controller's
/// count-down. Call it after the screens; throws when one of those is missing.
void buildGameplayObjectives(const GameplayParts& parts);

}  // namespace lr
