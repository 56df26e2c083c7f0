#pragma once
// The police car's and the rear trigger's reads of run-wide controllers that live in
// other areas. Each reach goes through the controller's static instance; a controller
// that is absent from the scene (or from the build) reads as "off".
#include "platform/core/object.h"

#include "hazards/tank_manager.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/coins_manager.h"

namespace lr::police_links {

/// TankManager.canShoot.
inline bool tankPowerOn() {
    return TankManager::instance != nullptr && TankManager::instance->canShoot;
}

/// NitroManager.isNitro.
inline bool nitroRunning() {
    return NitroManager::instance != nullptr && NitroManager::instance->isNitro;
}

/// CoinsManager.DropCoins().
inline void dropCoins() {
    if (CoinsManager* coins = CoinsManager::instance) coins->DropCoins();
}

}  // namespace lr::police_links
