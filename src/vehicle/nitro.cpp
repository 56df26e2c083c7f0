/*
 * Fills in a PickupItem for nitro: its effect starts the boost and then rewrites the counter, in
 * that order because ApplyNitro zeroes the count.
 */
#include "vehicle/nitro.h"

#include "vehicle/nitro_manager.h"
#include "vehicle/player_car.h"

namespace lr {

namespace {
const detail::PickupKind kNitroKind{"Nitro", 0.03125f, Ease::InBack, 5, &PlayerCar::NitroCollectingParticles};
}

Nitro::Nitro() : PickupItem(kNitroKind) {}

void Nitro::applyEffect() {
    if (NitroManager* nitro = NitroManager::instance) {
        nitro->ApplyNitro();
        nitro->RefreshNitroCount();
    }
}

void Nitro::resetItem() {
    setTriggerOn(true);
    tween::scale(*this, transform(), detail::kPickupItemScale, 0.01f);
}

}  // namespace lr
