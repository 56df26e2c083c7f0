/*
 * Catches the player's car and later gives it back. onTriggerEnter lets the first player collider
 * through to lockCar, which freezes the car, changes cameras and marks the shared BearTrapManager
 * as locked; release undoes the freeze, the camera change and the fuel stop, then removes the
 * trap. The two must mirror each other, so a thing switched off in lockCar needs its counterpart
 * in release.
 */
#include "hazards/bear_trap.h"

#include "hazards/bear_trap_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "run/level_manager.h"
#include "shell/sound_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/player_car.h"

namespace lr {

namespace {

constexpr float kCameraMoveSeconds = 0.5f;
constexpr float kRemoveAfterRelease = 2.25f;

// Null when there is no player car or it has no controller; both callers check.
VehicleController* carController() {
    PlayerCar* car = PlayerCar::instance;
    return car ? car->vehicleController.get() : nullptr;
}

void setConsumeFuel(bool on) {
    if (FuelManager* fuel = FuelManager::instance) fuel->consumeFuel = on;
}

Object* mainCamera() {
    LevelManager* run = LevelManager::instance;
    return run ? run->MainCamera.get() : nullptr;
}

}  // namespace

void BearTrap::start() {
    canTriiger = true;
    if (Object* cam = bearTrapCamera.get()) cam->setActive(false);
}

void BearTrap::onTriggerEnter(Collider& other) {
    if (!canTriiger || !other.compareTag("Player")) return;
    // Not set again in release, so the trap cannot catch the car a second time while it waits for
    // removal.
    canTriiger = false;
    lockCar();
    SoundManager::Vibrate(SoundManager::kTrapBuzz);
}

void BearTrap::lockCar() {
    Object* cam = bearTrapCamera.get();
    Object* main = mainCamera();
    if (cam) {
        if (main) {
            // The close-up starts from the main camera's pose and field of view, so the picture
            // does not jump when the cameras change over.
            cam->transform.setPosition(main->transform.position());
            cam->transform.setRotation(main->transform.rotation());
            const Camera* from = main->getComponent<Camera>();
            if (Camera* to = cam->getComponent<Camera>(); to && from) to->setFieldOfView(from->fieldOfView());
        }
        if (const Object* ref = reFerencePosition.get()) {
            tween::move(*this, cam->transform, ref->transform.position(), kCameraMoveSeconds).ease(Ease::InBack);
            tween::rotate(*this, cam->transform, ref->transform.eulerAngles(), kCameraMoveSeconds);
        }
    }
    BearTrapManager* traps = BearTrapManager::instance;
    if (traps) traps->currentBearTrap = this;
    if (VehicleController* vc = carController()) {
        vc->setEnabled(false);
        // Disabling the controller stops the driving; the kinematic body also stops the motion the
        // car already had.
        vc->rigidbody().setKinematic(true);
    } else {
        Log::info("PlayerCar vehicleController is Null");
    }
    // The close-up goes on before the main camera goes off, which avoids a moment with neither
    // active.
    if (cam) cam->setActive(true);
    if (main) main->setActive(false);
    if (traps) {
        if (Object* ui = traps->BreakTrapUI.get()) ui->setActive(true);
        traps->isLock = true;
    }
    setConsumeFuel(false);
}

void BearTrap::release() {
    BearTrapManager* traps = BearTrapManager::instance;
    if (traps) traps->currentBearTrap = this;
    VehicleController* vc = carController();
    if (vc) vc->rigidbody().setKinematic(false);
    if (Object* cam = bearTrapCamera.get()) cam->setActive(false);
    if (Object* main = mainCamera()) main->setActive(true);
    if (traps)
        if (Object* ui = traps->BreakTrapUI.get()) ui->setActive(false);
    setConsumeFuel(true);
    // Zero scale hides the trap at once, although its object lives on for kRemoveAfterRelease
    // seconds.
    transform().setLocalScale(Vec3(0));
    gameObject().destroy(kRemoveAfterRelease);
    if (vc) vc->setEnabled(true);
}

LR_REFLECT(BearTrap, nullptr,
           field("canTriiger", &BearTrap::canTriiger),
           field("bearTrapCamera", &BearTrap::bearTrapCamera),
           field("reFerencePosition", &BearTrap::reFerencePosition));

}  // namespace lr
