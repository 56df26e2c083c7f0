/*
 * Shifts its object by a fixed offset in every fixedUpdate with no delta-time factor, so 0.5 per
 * step at 50 steps a second makes 25 units a second.
 */
#include "run/translate.h"

#include "platform/core/reflect.h"

namespace lr {

Translate* Translate::instance = nullptr;

void Translate::awake() { publishInstance(instance, this); }

void Translate::onDestroy() { unpublishInstance(instance, this); }

void Translate::fixedUpdate() { transform().translate(Vec3(xSpeed, ySpeed, zSpeed), Space::Self); }

LR_REFLECT(Translate, &Translate::instance,
           field("xSpeed", &Translate::xSpeed),
           field("ySpeed", &Translate::ySpeed),
           field("zSpeed", &Translate::zSpeed));

}  // namespace lr
