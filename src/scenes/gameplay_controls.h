#pragma once
// The run's controls and dashboard, laid out on the gameplay scene's screen.
#include "scenes/gameplay_parts.h"

namespace lr {

/// Builds under canvas (a screen root): the "GameplayButtons" panel (scale 0 until the
/// run starts) holding the lane buttons "RightButton" and "LeftButton" at the bottom
/// corners (each a UiImage + UiButton whose press and release drive ControllerManager),
/// the "Dashboard" texts with DashboardDisplay, the "ControllerManager" and
/// "ShowGameplayButtons" controllers, and the run's SoundManager ("SoundManager", a
/// child of canvas the scene may re-parent). Returns what the run's other parts use.
GameplayControls buildGameplayControls(Object& canvas);

}  // namespace lr
