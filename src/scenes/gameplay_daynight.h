#pragma once
// The gameplay scene's day and night cycle.
#include "scenes/gameplay_parts.h"

namespace lr {

/// Adds DayAndNightCycle under parts.root, driving the scene's sun and camera (throws
/// without them); the run starts in daylight and turns to night after 45 s.
void buildGameplayDayNight(const GameplayParts& parts);

}  // namespace lr
