#pragma once
// The size of the screen the game is drawn on, in pixels, and the reference space the
// draw list and the UI lay out in: always 1080 wide, and as tall as the screen's shape
// from 9:16 (1920) to 9:21 (2520), so a taller phone shows more height, not black bars.
// Shapes outside that range keep the nearest one and are letterboxed.
#include <functional>

namespace lr {

/// Reference height of the shortest portrait shape laid out for (9:16).
inline constexpr float kRefHeightShortest = 1920.f;
/// Reference height of the tallest (9:21); taller screens get bars above and below.
inline constexpr float kRefHeightTallest = 2520.f;

struct Screen {
    /// Current window width in pixels; 540 when there is no window.
    static int width();
    /// Current window height in pixels; 960 when there is no window.
    static int height();
    /// Set by the window whenever it changes size (and by tests).
    static void setSize(int width, int height);
    /// Back to the headless 540 x 960.
    static void reset();
    /// The reference height for the current size: 1080 x height / width, within
    /// [kRefHeightShortest, kRefHeightTallest].
    static float refHeight();
    /// The reference height a width x height screen lays out in.
    static float refHeightFor(int width, int height);

    /// Asks for a new size: the window installs a resizer that resizes itself (and then
    /// calls setSize); with none installed the size is set at once.
    static void requestSize(int width, int height);
    /// The window's way to honour requestSize; empty removes it.
    static void setResizer(std::function<void(int width, int height)> resize);
};

}  // namespace lr
