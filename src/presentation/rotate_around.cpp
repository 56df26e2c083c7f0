/*
 * Scales the turn by the step's length, so the speed is independent of the step rate.
 */
#include "presentation/rotate_around.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace lr {

void RotateAround::fixedUpdate() { transform().rotate(eular * Time::deltaTime(), Space::Self); }

LR_REFLECT(RotateAround, nullptr, field("eular", &RotateAround::eular));

}  // namespace lr
