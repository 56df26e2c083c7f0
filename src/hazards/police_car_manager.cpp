#include "hazards/police_car_manager.h"

#include "hazards/detail/police_links.h"
#include "hazards/police_car.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/vehicle.h"
#include "vehicle/player_car.h"

#include <cmath>

namespace lr {

PoliceCarManager* PoliceCarManager::instance = nullptr;

namespace {

Object* playerCarBody() {
    const PlayerCar* car = PlayerCar::instance;
    if (!car) return nullptr;
    const VehicleController* v = car->vehicleController.get();
    return v ? &v->gameObject() : nullptr;
}

}  // namespace

void PoliceCarManager::awake() { publishInstance(instance, this); }

void PoliceCarManager::onDestroy() { unpublishInstance(instance, this); }

void PoliceCarManager::start() {
    if (Object* car = PoliceCarObject.get()) car->setActive(false);
}

void PoliceCarManager::SendPoliceCar() {
    if (police_links::tankPowerOn()) return;
    Object* car = PoliceCarObject.get();
    PoliceCar* police = policeCar.get();
    if (!car || !police) {
        if (!car) Log::info("PoliceCarObject is Null");
        else Log::info("policeCar is Null");
        return;
    }
    Object* body = playerCarBody();
    if (!body) {
        Log::info("PlayerCar vehicleController is Null");
        return;
    }
    police->setColliderEnabled(false);
    car->setActive(true);
    // A departure still under way belongs to the chase this send replaces.
    departure_.kill();
    approach_.kill();
    Object& mount = police->mountUnder(*body);
    car->setParent(&mount, true);
    // The mount holds road axes and metres, so the police car sits upright at its own
    // size whatever it went through while detached (a departure under a shrunk car).
    car->transform.setLocalRotation(Quat(1, 0, 0, 0));
    car->transform.setLocalScale(Vec3(1));
    car->transform.setLocalPosition(kApproachFrom);
    const Weak<PoliceCar> follow = police;
    // Only z is tweened (x and y already hold their approach values), so a follow that
    // is still on from an earlier chase moves the car sideways during the approach.
    approach_ = tween::localMoveZ(*this, car->transform, kChaseAt.z, kApproachSeconds).onComplete([follow] {
        if (PoliceCar* p = follow.get()) {
            p->doFollowX = true;
            p->setColliderEnabled(true);
        }
    });
    startRoutine(ReturnPoliceCar(PoliceCarTime));
    if (onSent) onSent();
}

Routine PoliceCarManager::ReturnPoliceCar(float time) {
    if (!std::isfinite(time) || time < 0) {
        Log::info("PoliceCarManager ReturnPoliceCar time {} is not a duration; using 0", time);
        time = 0;
    }
    co_await waitSeconds(time);
    Object* car = PoliceCarObject.get();
    // Nothing out on the road: nothing to send away.
    if (!car || !car->activeSelf()) co_return;
    // The way out (ahead to z 20, then back to -20) sweeps through the player car: with
    // the collider on, the leaving car would catch the player, whose respawn sends it
    // away again. A departing chase catches no one, and an approach still running must
    // not switch the collider back on.
    approach_.kill();
    if (PoliceCar* police = policeCar.get()) police->setColliderEnabled(false);
    const Vec3 at = car->transform.localPosition();
    const Weak<Object> leaving = car;
    departure_ = tween::sequence(*this)
                     .append(tween::localMove(*this, car->transform, Vec3(at.x, at.y, kDepartAhead), 1))
                     .append(tween::localMove(*this, car->transform, Vec3(at.x, at.y, kDepartBehind), 1))
                     .onComplete([leaving] {
                         if (Object* o = leaving.get()) {
                             o->setActive(false);
                             o->setParent(nullptr, true);
                         }
                     });
}

LR_REFLECT(PoliceCarManager, &PoliceCarManager::instance,
           field("PoliceCarObject", &PoliceCarManager::PoliceCarObject),
           field("policeCar", &PoliceCarManager::policeCar),
           field("PoliceCarTime", &PoliceCarManager::PoliceCarTime),
           op("SendPoliceCar", &PoliceCarManager::SendPoliceCar),
           routine("ReturnPoliceCar", &PoliceCarManager::ReturnPoliceCar));

}  // namespace lr
