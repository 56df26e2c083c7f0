/*
 * Refills the tank when a can is touched and restores the can on reset.
 */
#include "vehicle/fuel.h"

#include "vehicle/fuel_manager.h"
#include "vehicle/player_car.h"

namespace lr {

namespace {
const detail::PickupKind kFuelKind{"Fuel", 0.125f, Ease::InBack, 4, &PlayerCar::FuelCollectingParticles};
}

Fuel::Fuel() : PickupItem(kFuelKind) {}

void Fuel::applyEffect() {
    if (FuelManager* fuel = FuelManager::instance) {
        fuel->RefillFuel();
        // Lowered without a limit here; FuelManager clamps the threshold on its next physics step.
        fuel->minimumFuelAmountToSent -= FuelManager::kThresholdDropPerCan;
    }
}

void Fuel::resetItem() {
    setTriggerOn(true);
    tween::scale(*this, transform(), Vec3(detail::kPickupItemScale), 0.01f);
}

}  // namespace lr
