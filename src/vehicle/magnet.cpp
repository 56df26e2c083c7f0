/*
 * Hands a touched magnet on to MagnetManager and restores the item on reset.
 */
#include "vehicle/magnet.h"

#include "vehicle/magnet_manager.h"

namespace lr {

namespace {
// Must outlive the items, since PickupItem keeps only a reference to it.
const detail::PickupKind kMagnetKind{"Magnet", 0.125f, Ease::Linear, 6, nullptr};
}

Magnet::Magnet() : PickupItem(kMagnetKind) {}

void Magnet::applyEffect() {
    if (MagnetManager* magnet = MagnetManager::instance) magnet->GiveMagnerPowers();
}

void Magnet::resetItem() {
    setTriggerOn(true);
    tween::scale(*this, transform(), detail::kPickupItemScale, 0.01f);
}

}  // namespace lr
