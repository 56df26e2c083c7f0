/*
 * Hands over the tank power once per pickup: the first player touch clears the flag and folds the
 * pickup from view, and the manager does the rest.
 */
#include "hazards/tank.h"

#include "hazards/tank_manager.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"

namespace lr {

void Tank::awake() { gameObject().destroy(kLifetime); }

void Tank::start() { canTriiger = true; }

void Tank::onTriggerEnter(Collider& other) {
    if (!canTriiger || !other.compareTag("Player")) return;
    canTriiger = false;
    transform().setLocalScale(Vec3(0));
    if (TankManager* tanks = TankManager::instance) tanks->GiveTankPower();
}

LR_REFLECT(Tank, nullptr, field("canTriiger", &Tank::canTriiger));

}  // namespace lr
