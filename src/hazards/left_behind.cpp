/*
 * Destroys its object once it lies more than `distance` behind the car in z, and waits while no
 * car is active.
 */
#include "hazards/left_behind.h"

#include "platform/core/reflect.h"
#include "vehicle/player_car.h"

namespace lr {

void LeftBehind::update() {
    const PlayerCar* car = PlayerCar::instance;
    if (!car || !car->isActiveAndEnabled()) return;
    if (transform().position().z < car->transform().position().z - distance) gameObject().destroy();
}

LR_REFLECT(LeftBehind, nullptr, field("distance", &LeftBehind::distance));

}  // namespace lr
