/*
 * Switches the nitro's speed, camera, light, effects and traffic on in ApplyNitro and back in
 * DisableNitroNow. Between the two run separate routines: nitroEnd waits nitroTime and then calls
 * DisableNitroNow, while countdownBar only drives the bar and ends nothing. The player's car
 * reaches the version without effects through a link in PlayerCarLinks, set in awake and cleared
 * in onDestroy. Scene objects are held weakly and looked up at each use, so a missing one skips
 * its own step and leaves the rest working.
 */
#include "vehicle/nitro_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/saturating.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/left_right_move.h"
#include "run/level_manager.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/player_car.h"

#include <cstdint>
#include <string>

namespace lr {

NitroManager* NitroManager::instance = nullptr;

namespace {

constexpr float kCameraSeconds = 0.5f;
constexpr double kBarStepSeconds = 0.01;

void setActiveOf(const Weak<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

// The member pointer picks which of the car's effects to switch, so the null checks on car and
// effect stand in one place. It acts on the effect's whole object, not on the component.
void setCarObject(Weak<Effect> PlayerCar::*member, bool on) {
    if (PlayerCar* car = PlayerCar::instance)
        if (Effect* fx = (car->*member).get()) fx->gameObject().setActive(on);
}

// Switches the component alone: the car template puts the shaker on the body object itself, which
// has to stay visible when the shaking stops.
void setCarVibration(bool on) {
    if (PlayerCar* car = PlayerCar::instance)
        if (LeftRightMove* shake = car->carVibration.get()) shake->setEnabled(on);
}

void setTopSpeed(float kmh) {
    if (VehicleController* v = VehicleController::activePlayerVehicle()) v->setTopSpeed(kmh);
}

}  // namespace

void NitroManager::awake() {
    publishInstance(instance, this);
    // Captures nothing and looks the instance up when called, so the link holds no pointer to a
    // particular manager.
    PlayerCarLinks::applyNitroNoNitroEffect = [] {
        if (NitroManager* n = NitroManager::instance) n->ApplyNitroNoNitroEffect();
    };
}

void NitroManager::onDestroy() {
    // Tested before unpublishInstance, while instance can still name this manager; a manager that
    // is not the published one leaves the link alone.
    if (instance == this) PlayerCarLinks::applyNitroNoNitroEffect = nullptr;
    unpublishInstance(instance, this);
}

void NitroManager::start() {
    // The manager's own scale is the timer that lets the car's top speed settle first.
    tween::scale(*this, transform(), Vec3(0), 1).onComplete([this] {
        // Without an active vehicle orignalSpeed keeps the value it had, and nitroSpeed is still
        // worked out from it.
        if (VehicleController* v = VehicleController::activePlayerVehicle()) orignalSpeed = v->topSpeed();
        nitroSpeed = orignalSpeed + nitroBoost;
    });
    // From here on the code runs at once, without waiting for the timer above.
    isNitro = false;
    RefreshNitroCount();
    setActiveOf(CameraNitroParticle, false);
    NitroUsed = 0;
    if (PickablePoolingManager* pool = NitroPickablePoolingManager.get()) pool->SendObject();
}

void NitroManager::ApplyNitro() {
    Log::write("Apply Nitro Called");
    isNitro = true;
    // Worked out afresh, so a nitroBoost changed since start counts: a normal 100 with a boost of
    // 50 gives 150.
    nitroSpeed = orignalSpeed + nitroBoost;
    tweenCameraDistance(inspeedCameraDistance);
    setTopSpeed(nitroSpeed);
    if (UiImage* bar = fillImage.get()) bar->gameObject().setActive(true);
    setActiveOf(fillBackGround, true);
    // The bar follows duration and the nitro follows nitroTime; they finish together only while
    // the two values match.
    startRoutine(countdownBar());
    startRoutine(nitroEnd(nitroTime));
    setCarObject(&PlayerCar::NitroParticles, true);
    setActiveOf(CameraNitroParticle, true);
    CollectedNitroBottles = 0;
    setLight(2, DirectionalLightBlueColor);
    setCarVibration(true);
    if (LevelManager* run = LevelManager::instance) run->ShakeCamera();
    if (TrafficPool* pool = trafficPooling.get()) pool->spawnMoreTraffic();
}

void NitroManager::GiveNitroBoost() { ApplyNitro(); }

// Ends through the same DisableNitroNow as the full nitro, so it also counts one use and writes
// the normal speed, camera distance and light.
void NitroManager::ApplyNitroNoNitroEffect() {
    Log::write("Apply Nitro Called");
    isNitro = true;
    startRoutine(nitroEnd(nitroTime));
    if (TrafficPool* pool = trafficPooling.get()) pool->spawnMoreTraffic();
}

void NitroManager::DisableNitroNow() {
    setTopSpeed(orignalSpeed);
    tweenCameraDistance(normalCameraDistance);
    setCarObject(&PlayerCar::NitroParticles, false);
    isNitro = false;
    setActiveOf(CameraNitroParticle, false);
    if (TrafficPool* pool = trafficPooling.get()) pool->destroyExtraTraffic();
    setLight(1, DirectionalLightWhiteColor);
    setCarVibration(false);
    // Stops at the largest int instead of overflowing.
    NitroUsed = saturatingAdd(NitroUsed, 1);
}

void NitroManager::RefreshNitroCount() {
    if (UiText* t = NitroCountText.get()) t->text = std::to_string(CollectedNitroBottles) + "/1";
}

Routine NitroManager::nitroEnd(float seconds) {
    co_await waitSeconds(seconds);
    DisableNitroNow();
}

Routine NitroManager::countdownBar() {
    Log::info("StartTime is {}", Time::time());
    // Read once, so a duration changed while the bar runs affects only the next countdown.
    const double length = duration;
    const double end = Time::timeAsDouble() + length;
    // A duration of 0 or less skips the loop, so the division by length never sees zero.
    while (Time::timeAsDouble() < end) {
        // The fill comes from the clock and not from counted steps, so slow frames do not stretch
        // the countdown: 2 s into a duration of 5 it is (5 - 2) / 5 = 0.6.
        if (UiImage* bar = fillImage.get()) bar->setFillAmount(static_cast<float>((end - Time::timeAsDouble()) / length));
        co_await waitSeconds(kBarStepSeconds);
    }
    if (UiImage* bar = fillImage.get()) {
        bar->gameObject().setActive(false);
        // Leaves the hidden bar full for the next nitro.
        bar->setFillAmount(1);
    }
    setActiveOf(fillBackGround, false);
}

void NitroManager::tweenCameraDistance(float to) {
    // The lambdas outlive this call, so they take a weak copy; if the camera goes away during the
    // tween, the getter gives 0 and the setter does nothing.
    Weak<CarCamera> cam = cameraScript;
    if (!cam) return;
    tween::to(
        *this,
        [cam] {
            const CarCamera* c = cam.get();
            return c ? c->followDistance : 0.f;
        },
        [cam](float d) {
            if (CarCamera* c = cam.get()) c->followDistance = d;
        },
        to, kCameraSeconds);
}

void NitroManager::setLight(float intensity, const Rgba& colour) const {
    if (Light* sun = DirectionalLight.get()) {
        sun->intensity = intensity;
        sun->color = colour;
    }
}

LR_REFLECT(NitroManager, &NitroManager::instance,
           field("NitroPickablePoolingManager", &NitroManager::NitroPickablePoolingManager),
           field("nitroBoost", &NitroManager::nitroBoost),
           field("nitroTime", &NitroManager::nitroTime),
           field("duration", &NitroManager::duration),
           field("orignalSpeed", &NitroManager::orignalSpeed),
           field("nitroSpeed", &NitroManager::nitroSpeed),
           field("isNitro", &NitroManager::isNitro),
           field("NitroUsed", &NitroManager::NitroUsed),
           field("CollectedNitroBottles", &NitroManager::CollectedNitroBottles),
           field("NitroCountText", &NitroManager::NitroCountText),
           field("cameraScript", &NitroManager::cameraScript),
           field("normalCameraDistance", &NitroManager::normalCameraDistance),
           field("inspeedCameraDistance", &NitroManager::inspeedCameraDistance),
           field("CameraNitroParticle", &NitroManager::CameraNitroParticle),
           field("DirectionalLight", &NitroManager::DirectionalLight),
           field("DirectionalLightWhiteColor", &NitroManager::DirectionalLightWhiteColor),
           field("DirectionalLightBlueColor", &NitroManager::DirectionalLightBlueColor),
           field("fillImage", &NitroManager::fillImage),
           field("fillBackGround", &NitroManager::fillBackGround),
           field("trafficPooling", &NitroManager::trafficPooling),
           op("ApplyNitro", &NitroManager::ApplyNitro),
           op("GiveNitroBoost", &NitroManager::GiveNitroBoost),
           op("ApplyNitroNoNitroEffect", &NitroManager::ApplyNitroNoNitroEffect),
           op("DisableNitroNow", &NitroManager::DisableNitroNow),
           op("RefreshNitroCount", &NitroManager::RefreshNitroCount));

}  // namespace lr
