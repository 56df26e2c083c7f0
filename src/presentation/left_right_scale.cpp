/*
 * Derives the local scale from the stored start scale and the clock on every fixed step, so start
 * must have run first.
 */
#include "presentation/left_right_scale.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

#include <cmath>

namespace lr {

void LeftRightScale::start() { startScale = transform().localScale(); }

void LeftRightScale::fixedUpdate() {
    const double t = Time::timeAsDouble();
    const Vec3 wave(static_cast<float>(std::sin(t * Xspeed)), static_cast<float>(std::sin(t * Yspeed)),
                    static_cast<float>(std::sin(t * Zspeed)));
    // The change is added, not multiplied: from a start of 1 with delta 1.5, a moving axis swings
    // between -0.5 and 2.5.
    transform().setLocalScale(startScale + delta * wave);
}

LR_REFLECT(LeftRightScale, nullptr,
           field("delta", &LeftRightScale::delta),
           field("Xspeed", &LeftRightScale::Xspeed),
           field("Yspeed", &LeftRightScale::Yspeed),
           field("Zspeed", &LeftRightScale::Zspeed),
           field("startScale", &LeftRightScale::startScale));

}  // namespace lr
