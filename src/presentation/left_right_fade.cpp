#include "presentation/left_right_fade.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

#include <cmath>

namespace lr {

LeftRightFade* LeftRightFade::instance = nullptr;

void LeftRightFade::awake() { publishInstance(instance, this); }
void LeftRightFade::onDestroy() { unpublishInstance(instance, this); }

void LeftRightFade::start() { image = Weak<UiImage>(getComponent<UiImage>()); }

void LeftRightFade::fixedUpdate() {
    v = static_cast<float>(std::cos(Time::timeAsDouble() * Xspeed));
    // Looked up again each step: an image added or swapped later is picked up.
    if (UiImage* img = getComponent<UiImage>()) img->setAlpha(v);
}

LR_REFLECT(LeftRightFade, &LeftRightFade::instance,
           field("Xspeed", &LeftRightFade::Xspeed),
           field("image", &LeftRightFade::image),
           field("v", &LeftRightFade::v));

}  // namespace lr
