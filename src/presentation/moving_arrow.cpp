#include "presentation/moving_arrow.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace lr {

void MovingArrow::start() {
    Visual* body = getComponent<Visual>();
    if (!body) return;
    // A copy of whatever the body draws with, so a shared material is not scrolled for all.
    arrowScrollMaterial = std::make_shared<Material>(body->activeMaterial());
    body->sharedMaterial = arrowScrollMaterial;
}

void MovingArrow::fixedUpdate() {
    const double t = Time::timeAsDouble();
    offsetX = static_cast<float>(t * scrollSpeedX);
    offsetY = static_cast<float>(t * scrollSpeedY);
    if (arrowScrollMaterial) arrowScrollMaterial->setTextureOffset("_MainTex", Vec2(offsetX, offsetY));
}

LR_REFLECT(MovingArrow, nullptr,
           field("scrollSpeedX", &MovingArrow::scrollSpeedX),
           field("scrollSpeedY", &MovingArrow::scrollSpeedY),
           field("offsetX", &MovingArrow::offsetX),
           field("offsetY", &MovingArrow::offsetY));

}  // namespace lr
