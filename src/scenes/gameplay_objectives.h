#pragma once
// The gameplay scene's level objective: the LevelProgressManager with the 40 objective
// texts, and its banner on the in-run panel (a dimmed backdrop the objective first sits
// on, the objective text, the progress bar).
#include "platform/core/object.h"

namespace lr {

/// Builds everything under sceneRoot. Call it after the "GameplayPanel" screen and the
/// controls' dashboard exist under sceneRoot (found there; a missing panel puts the
/// banner on a screen of its own, a missing dashboard leaves the distance at 0).
void buildGameplayObjectives(Object& sceneRoot);

}  // namespace lr
