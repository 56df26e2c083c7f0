#pragma once
// The phone's vibration motor. Where a pulse goes is the front end's: the page hands it
// to the browser's Vibration API where the browser has one; the desktop only records it.
// The record lives for the process (a pulse allocates nothing, so a run's frames stay
// free of the heap).
#include <functional>

namespace lr {

class Vibration {
public:
    /// The longest pulse a caller gets; a longer ask is cut to it.
    static constexpr int kMaxMilliseconds = 1000;

    /// One pulse of `milliseconds`, cut to kMaxMilliseconds; zero or less asks for none.
    static void vibrate(int milliseconds);
    /// The motor every later pulse goes to; an empty one restores recording only.
    static void setMotor(std::function<void(int milliseconds)> motor);
    /// Pulses asked for in this process, whichever motor is installed.
    static long long count();
    /// The last pulse's length in milliseconds; 0 before the first.
    static int lastMilliseconds();
};

}  // namespace lr
