#pragma once
// The autopilot's fingers: the same lane buttons and the same taps a player has, through
// the UI input, one touch at a time.
#include "platform/core/object.h"

namespace lr::autopilot {

class Hands {
public:
    /// One frame of steering toward `target` from `lane`: a press of the right or left
    /// button, or the release of the one held (a press lasts one frame, so no repeat).
    void steer(int lane, int target);
    /// Taps the bear trap's escape button at a human pace (about eight a second).
    void tapTrap();
    /// Lets go of any button held (the run ended or the autopilot was switched off).
    void letGo();

private:
    Weak<Object> held_;
    int sinceTap_ = 0;
};

}  // namespace lr::autopilot
