/*
 * Turns on the car's magnet effect and sphere together, and for a timed power turns them off again
 * through a routine. The visible state lives on the car's objects; isMagnet only records that a
 * power was given since start().
 */
#include "vehicle/magnet_manager.h"

#include "platform/core/reflect.h"
#include "platform/render/render.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/player_car.h"

namespace lr {

MagnetManager* MagnetManager::instance = nullptr;

void MagnetManager::awake() { publishInstance(instance, this); }
void MagnetManager::onDestroy() { unpublishInstance(instance, this); }

void MagnetManager::start() {
    isMagnet = false;
    if (PickablePoolingManager* pool = MagnetPickablePoolingManager.get()) pool->SendObject();
}

// Without a car the call does nothing; the effect and the sphere are each switched only if
// present.
void MagnetManager::setMagnetOn(bool on) {
    PlayerCar* car = PlayerCar::instance;
    if (!car) return;
    if (Effect* fx = car->MagnetParticles.get()) fx->gameObject().setActive(on);
    if (Object* sphere = car->MagnetSphere.get()) sphere->setActive(on);
}

void MagnetManager::GiveMagnerPowers() {
    isMagnet = true;
    startRoutine(magnetEnd(magnetTime));
    setMagnetOn(true);
}

void MagnetManager::GiveMagnerPowersPermanent() {
    isMagnet = true;
    setMagnetOn(true);
}

// The time is passed in at the call, so changing magnetTime later does not affect a wait already
// running.
Routine MagnetManager::magnetEnd(float seconds) {
    co_await waitSeconds(seconds);
    setMagnetOn(false);
}

LR_REFLECT(MagnetManager, &MagnetManager::instance,
           field("MagnetPickablePoolingManager", &MagnetManager::MagnetPickablePoolingManager),
           field("magnetTime", &MagnetManager::magnetTime),
           field("isMagnet", &MagnetManager::isMagnet),
           op("GiveMagnerPowers", &MagnetManager::GiveMagnerPowers),
           op("GiveMagnerPowersPermanent", &MagnetManager::GiveMagnerPowersPermanent));

}  // namespace lr
