#include "platform/kits/racing.h"

#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>

namespace lr {

void CarCamera::snap() { place(false); }

void CarCamera::lateUpdate() { place(placed_); }

void CarCamera::place(bool smooth) {
    const Object* t = target.get();
    if (!t) return;
    // Where the target is drawn, not where the last physics step left it: a camera on
    // the stepped position would shake the whole road by a step every few frames.
    const Vec3 p = Engine::current().drawnPosition(t->transform);
    const float wantX = p.x * followX;
    if (smooth && smoothing > 0) {
        // Frame-rate independent easing: the same lane change looks the same at 30 and
        // 60 frames per second.
        const float k = 1 - std::exp(-smoothing * Time::deltaTime());
        x_ += (wantX - x_) * k;
    } else {
        x_ = wantX;
    }
    const float d = std::max(0.f, followDistance) * std::max(0.f, distanceScale);
    const float height = d * heightPerDistance;
    const float ahead = d * lookAheadPerDistance;
    // Along the road the camera is locked to the car: any lag there would let a fast car
    // run out of the picture.
    transform().setPosition(Vec3(x_, p.y + height, p.z - d) + followOffset);
    const float pitch = glm::degrees(std::atan2(height, d + ahead));
    transform().setEulerAngles(Vec3(pitch, 0, 0));
    placed_ = true;
}

}  // namespace lr
