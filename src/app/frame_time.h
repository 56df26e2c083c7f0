#pragma once

namespace lr {

/// The longest real time one frame hands the engine. A stall (a hidden browser tab, a
/// dragged window, a phone's lock screen) must not leap the run forward in one frame.
inline constexpr double kMaxFrameSeconds = 0.1;

/// The engine's share of a real gap between two frames: at most kMaxFrameSeconds, 0 for
/// a gap that is negative or not a number. The wall clock takes the rest of the gap, so
/// the dates the menus keep (the daily reward, the wheel's free turn, the switches'
/// cache age) stay true after time away; the engine's tick moves the clock by its share.
double takeFrameSeconds(double gapSeconds);

}  // namespace lr
