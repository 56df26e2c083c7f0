/*
 * Marks a coin that enters the volume as moving towards the player; colliders lacking the Coin tag
 * or component are ignored.
 */
#include "vehicle/magnet_sphere.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "vehicle/coin.h"

namespace lr {

void MagnetSphere::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Coin")) return;
    Coin* coin = other.getComponent<Coin>();
    if (!coin) return;
    coin->moveTowardsPlayer = true;
    Log::info("<color=Yellow>COIN TRIGGERED: </color>{}", other.gameObject().name);
}

}  // namespace lr
