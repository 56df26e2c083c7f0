#include "hazards/ramp.h"

#include "platform/core/reflect.h"
#include "platform/physics/physics.h"
#include "vehicle/player_car.h"

namespace lr {

// No one-shot guard: the car jumps at every new overlap, a second touch included.
void Ramp::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (PlayerCar* car = PlayerCar::instance) car->DoA360Jump();
}

LR_REFLECT(Ramp, nullptr);

}  // namespace lr
