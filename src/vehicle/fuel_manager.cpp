/*
 * Runs the tank in one physics step: drain, end the run if empty, steer the can pool, pick the
 * next drain rate, then update the warning and the gauge. The pool is switched by comparing fuel
 * with a threshold that collected cans lower from outside. Consumption is switched through the two
 * methods here or through a hook in PlayerCarLinks that awake() installs. These steps share the
 * one fuel level, so their order decides which of them sees a change first.
 */
#include "vehicle/fuel_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/vehicle.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "run/level_manager.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lr {

FuelManager* FuelManager::instance = nullptr;

namespace {

struct SendRow {
    float below;
    float interval;
    float distance;
};
// Lower fuel: cans from farther ahead and less often. Later rows override earlier ones.
constexpr SendRow kSendTable[] = {
    {80, 5, 200}, {70, 8, 250}, {60, 10, 300}, {50, 12, 350}, {40, 15, 400},
};

// The run's end operations join the run controller later; until then the empty tank
// stops the car where it is, so the run cannot go on.
template <class Run>
void endRun(Run* run, bool endless) {
    // The test depends on the template parameter, so the calls are compiled only for a Run that
    // has both GameOver and LevelFailed; having just one selects the other branch.
    if constexpr (requires(Run& r) {
                      r.GameOver();
                      r.LevelFailed();
                  }) {
        if (run) {
            if (endless) run->GameOver();
            else run->LevelFailed();
        }
    } else {
        (void)run;
        if (VehicleController* v = VehicleController::activePlayerVehicle()) {
            v->setEnabled(false);
            v->rigidbody().setKinematic(true);
        }
        Log::info("FuelManager: the tank is empty in {} mode; the run's end is not built yet, the car is stopped",
                  endless ? "endless" : "campaign");
    }
    if (endless) Log::write("GameOver Due Too Fuel");
}

}  // namespace

void FuelManager::awake() {
    publishInstance(instance, this);
    PlayerCarLinks::setConsumeFuel = [](bool on) {
        if (FuelManager* f = FuelManager::instance) f->consumeFuel = on;
    };
}

void FuelManager::onDestroy() {
    // Checked before the instance is unpublished, so that only the manager in charge removes the
    // hook.
    if (instance == this) PlayerCarLinks::setConsumeFuel = nullptr;
    unpublishInstance(instance, this);
}

void FuelManager::start() {
    fuel = kFull;
    minimumFuelAmountToSent = kThresholdMax;
    // With the flag down, steerFuelPool() takes its start branch the first time fuel falls below
    // the threshold.
    if (PickablePoolingManager* pool = FuelPickablePoolingManager.get()) pool->IsSendObject = false;
}

// From 20 a can gives 85; from 50 it gives 100, not 115.
void FuelManager::RefillFuel() { fuel = std::min(kFull, fuel + kRefill); }
void FuelManager::StartConsumingFuel() { consumeFuel = true; }
void FuelManager::StopConsumingFuel() { consumeFuel = false; }

void FuelManager::fixedUpdate() {
    if (consumeFuel) {
        // At 0.5 per second a full tank reaches 5 after 190 s, at 0.1 after 950 s.
        fuel -= fuelConsumtionRate * Time::fixedDeltaTime();
        if (fuel <= kEmpty) {
            consumeFuel = false;  // first: the end may stop this manager
            runOutOfFuel();
        }
        // Truncated, so 99.9 shows as 99%.
        if (UiText* t = FuelAmountText.get()) t->text = std::to_string(static_cast<int>(std::trunc(fuel))) + "%";
    }
    steerFuelPool();
    // Picked after the drain, so a change of speed counts from the next step; with no active
    // vehicle the last rate stays.
    if (VehicleController* v = VehicleController::activePlayerVehicle())
        fuelConsumtionRate = v->speed() > kHighSpeed ? HighSpeedConsumtionRate : LowSpeedConsumtionRate;
    showLowFuelWarning();
    if (UiImage* gauge = FuelImage.get()) gauge->setFillAmount(fuel / kFull);
}

void FuelManager::runOutOfFuel() {
    endRun(LevelManager::instance, Prefs::getInt(LevelManager::_CURRENTMODE, 0) == 1);
}

void FuelManager::steerFuelPool() {
    // Cans take off 10 each with no limit of their own, so the range is enforced here: 40 less 10
    // comes back to 40.
    minimumFuelAmountToSent = std::clamp(minimumFuelAmountToSent, kThresholdMin, kThresholdMax);
    PickablePoolingManager* pool = FuelPickablePoolingManager.get();
    if (!pool) return;
    // Fuel exactly at the threshold matches neither branch and leaves the pool as it is.
    if (fuel < minimumFuelAmountToSent) {
        // The cycle is started once per crossing, while the interval and distance below are set
        // again on every step.
        if (!pool->IsSendObject) {
            pool->IsSendObject = true;
            pool->isCycle = true;
            pool->startSendingCycle();
        }
        // There is no break, so the last matching row wins: fuel 55 matches the rows for 80, 70
        // and 60 and ends with interval 10 and distance 300.
        for (const SendRow& row : kSendTable)
            if (fuel < row.below) {
                pool->NextTimeToSendObject = row.interval;
                pool->DistanceToPlayer = row.distance;
            }
    } else if (fuel > minimumFuelAmountToSent) {
        pool->IsSendObject = false;
        pool->isCycle = false;
    }
}

void FuelManager::showLowFuelWarning() {
    if (fuel <= kLowFuel) {
        if (UiImage* warning = LowFuelIndication.get()) warning->gameObject().setActive(true);
        if (Animator* blink = lowfuelAnimator.get()) blink->setEnabled(true);
    } else {
        if (Animator* blink = lowfuelAnimator.get()) blink->setEnabled(false);
        if (UiImage* warning = LowFuelIndication.get()) warning->gameObject().setActive(false);
        // Brings the gauge back to full opacity; the alpha test avoids a new tween on every step
        // once it is there.
        if (UiImage* gauge = FuelImage.get())
            if (gauge->alpha() != 1) tween::fade(*this, *gauge, 1, 0.001f);
    }
}

LR_REFLECT(FuelManager, &FuelManager::instance,
           field("fuel", &FuelManager::fuel),
           field("consumeFuel", &FuelManager::consumeFuel),
           field("LowSpeedConsumtionRate", &FuelManager::LowSpeedConsumtionRate),
           field("HighSpeedConsumtionRate", &FuelManager::HighSpeedConsumtionRate),
           field("fuelConsumtionRate", &FuelManager::fuelConsumtionRate),
           field("minimumFuelAmountToSent", &FuelManager::minimumFuelAmountToSent),
           field("FuelPickablePoolingManager", &FuelManager::FuelPickablePoolingManager),
           field("FuelAmountText", &FuelManager::FuelAmountText),
           field("FuelImage", &FuelManager::FuelImage),
           field("LowFuelIndication", &FuelManager::LowFuelIndication),
           field("lowfuelAnimator", &FuelManager::lowfuelAnimator),
           op("RefillFuel", &FuelManager::RefillFuel),
           op("StartConsumingFuel", &FuelManager::StartConsumingFuel),
           op("StopConsumingFuel", &FuelManager::StopConsumingFuel));

}  // namespace lr
