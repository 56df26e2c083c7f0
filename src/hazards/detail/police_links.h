#pragma once
// The police car's and the rear trigger's reads of run-wide controllers that live in
// other areas. Each reach goes through the controller's static instance; a controller
// that is absent from the scene (or from the build) reads as "off".
#include "platform/core/object.h"

#if __has_include("hazards/tank_manager.h")
#include "hazards/tank_manager.h"
#define LR_POLICE_HAS_TANK 1
#endif
#if __has_include("vehicle/nitro_manager.h")
#include "vehicle/nitro_manager.h"
#define LR_POLICE_HAS_NITRO 1
#endif
#if __has_include("vehicle/coins_manager.h")
#include "vehicle/coins_manager.h"
#define LR_POLICE_HAS_COINS 1
#endif

namespace lr::police_links {

/// TankManager.canShoot.
inline bool tankPowerOn() {
#ifdef LR_POLICE_HAS_TANK
    return TankManager::instance != nullptr && TankManager::instance->canShoot;
#else
    return false;
#endif
}

/// NitroManager.isNitro.
inline bool nitroRunning() {
#ifdef LR_POLICE_HAS_NITRO
    return NitroManager::instance != nullptr && NitroManager::instance->isNitro;
#else
    return false;
#endif
}

/// CoinsManager.DropCoins().
inline void dropCoins() {
#ifdef LR_POLICE_HAS_COINS
    if (CoinsManager* coins = CoinsManager::instance) coins->DropCoins();
#endif
}

}  // namespace lr::police_links
