#pragma once
// The desktop window: a portrait SDL2 window that ticks the engine in real time,
// draws each frame and routes mouse, touch and keys to the game.
#include "app/desktop/front_end.h"

namespace lr {

class Engine;

/// Runs until the window closes or the app asks to quit; returns the exit code
/// (0, or 1 when no window could be opened).
int runWindow(Engine& engine, const FrontEndOptions& opts);

}  // namespace lr
