#pragma once
// The gameplay scene's day and night cycle.
namespace lr {

class Object;

/// Adds DayAndNightCycle under sceneRoot, driving the first light and camera found
/// under it; the run starts in daylight and turns to night after 45 s.
void buildGameplayDayNight(Object& sceneRoot);

}  // namespace lr
