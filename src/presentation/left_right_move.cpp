/*
 * Recomputes the local position from the stored start and the clock on every fixed step, so errors
 * never add up.
 */
#include "presentation/left_right_move.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

#include <cmath>

namespace lr {

void LeftRightMove::start() { startPos = transform().localPosition(); }

void LeftRightMove::fixedUpdate() {
    // Game time, not a running sum: a pause freezes the sway where it is.
    const double t = Time::timeAsDouble();
    // The phase is computed in double and narrowed only after the sine, which keeps the motion
    // smooth at large times.
    const Vec3 wave(static_cast<float>(std::sin(t * Xspeed)), static_cast<float>(std::sin(t * Yspeed)),
                    static_cast<float>(std::sin(t * Zspeed)));
    // With delta 1.5, a sine of 1 puts that axis 1.5 beyond its start.
    transform().setLocalPosition(startPos + delta * wave);
}

LR_REFLECT(LeftRightMove, nullptr,
           field("delta", &LeftRightMove::delta),
           field("Xspeed", &LeftRightMove::Xspeed),
           field("Yspeed", &LeftRightMove::Yspeed),
           field("Zspeed", &LeftRightMove::Zspeed),
           field("startPos", &LeftRightMove::startPos));

}  // namespace lr
