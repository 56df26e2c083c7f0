/*
 * Pulls the object back to the nearer road edge on each fixed step it is found outside.
 */
#include "presentation/clamp_x_position.h"

#include "platform/core/reflect.h"

namespace lr {

ClampXPosition* ClampXPosition::instance = nullptr;

void ClampXPosition::awake() { publishInstance(instance, this); }
void ClampXPosition::onDestroy() { unpublishInstance(instance, this); }

void ClampXPosition::fixedUpdate() {
    Vec3 p = transform().position();
    // An x of 7.2 becomes 6 and -9 becomes -6; y and z go back as read.
    if (p.x < kMinX) p.x = kMinX;
    else if (p.x > kMaxX) p.x = kMaxX;
    else return;  // inside (edges included): leave the transform untouched
    transform().setPosition(p);
}

LR_REFLECT(ClampXPosition, &ClampXPosition::instance);

}  // namespace lr
