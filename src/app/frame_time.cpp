/*
 * Splits a real gap between frames: 0.25 s gives the engine 0.1 and moves the wall clock by 0.15.
 */
#include "app/frame_time.h"

#include "platform/core/application.h"

#include <algorithm>
#include <cmath>

namespace lr {

double takeFrameSeconds(double gapSeconds) {
    if (!std::isfinite(gapSeconds) || gapSeconds <= 0) return 0.0;
    const double frame = std::min(gapSeconds, kMaxFrameSeconds);
    if (gapSeconds > frame) WallClock::advance(gapSeconds - frame);
    return frame;
}

}  // namespace lr
