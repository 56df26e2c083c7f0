#pragma once
// The size of the screen the game is drawn on, in pixels.
namespace lr {

struct Screen {
    /// Current window width in pixels; 540 when there is no window.
    static int width();
    /// Current window height in pixels; 960 when there is no window.
    static int height();
    /// Set by the window whenever it changes size (and by tests).
    static void setSize(int width, int height);
    /// Back to the headless 540 x 960.
    static void reset();
};

}  // namespace lr
