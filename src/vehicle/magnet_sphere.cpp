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
    Log::write("<color=Yellow>COIN TRIGGERED: </color>" + other.gameObject().name);
}

void attachMagnetSphere(Object& magnetVolume) {
    if (!magnetVolume.getComponent<MagnetSphere>()) magnetVolume.addComponent<MagnetSphere>();
}

}  // namespace lr
