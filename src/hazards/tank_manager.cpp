/*
 * Drops tank pickups on the road, swaps the player's car into and out of its tank form, and fires
 * while that form is armed. A touched pickup calls GiveTankPower, which shows the tank body, sets
 * canShoot and starts a timer that ends in DisableTankNow. canShoot is the switch the give and
 * disable methods share: update fires only while it is set and the fire interval has passed.
 * OnlyDisableTankNow can also be reached through a PlayerCarLinks hook installed in awake.
 */
#include "hazards/tank_manager.h"

#include "hazards/bullet.h"
#include "hazards/tank.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/racing.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "run/level_manager.h"
#include "vehicle/player_car.h"

#include "vehicle/nitro_manager.h"
#include "hazards/police_car_manager.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace lr {

TankManager* TankManager::instance = nullptr;

namespace {

void setActiveOf(const Weak<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

// Cycles the object's activation to restart the effect, since switching on an object that is
// already active would be no change.
void replay(const Weak<Effect>& e) {
    if (Effect* fx = e.get()) {
        fx->gameObject().setActive(false);
        fx->gameObject().setActive(true);
    }
}

void spawnMoreTraffic() {
    if (LevelManager* run = LevelManager::instance)
        if (TrafficPool* pool = run->trafficPooling.get()) pool->spawnMoreTraffic();
}

void endNitro() {
    if (NitroManager* nitro = NitroManager::instance)
        if (nitro->isNitro) nitro->DisableNitroNow();
}

void sendPoliceAway() {
    if (PoliceCarManager* police = PoliceCarManager::instance) {
        // The branch is picked at compile time from the return type: a Routine has to be started
        // on its manager, while for another type the plain call is enough. A time of 0 sends the
        // police car away without waiting out the chase.
        if constexpr (std::is_same_v<decltype(police->ReturnPoliceCar(0.f)), Routine>)
            police->startRoutine(police->ReturnPoliceCar(0.f));
        else
            police->ReturnPoliceCar(0.f);
    }
}

}  // namespace

// Seeded from the world's source, so a run with a fixed seed puts its pickups in the
// same lanes.
TankManager::TankManager() : rand(Random::global().nextU64()) {}

void TankManager::awake() {
    publishInstance(instance, this);
    // The hook captures nothing and looks the manager up at each call, so it does nothing when
    // none is published.
    PlayerCarLinks::onlyDisableTankNow = [] {
        if (TankManager* tanks = TankManager::instance) tanks->OnlyDisableTankNow();
    };
}

void TankManager::start() { canShoot = false; }

void TankManager::onDestroy() {
    // This test needs instance to still point here, so it comes before the unpublish. A manager
    // that is not the published one leaves the hook in place.
    if (instance == this) PlayerCarLinks::onlyDisableTankNow = nullptr;
    unpublishInstance(instance, this);
}

void TankManager::SendTank() {
    SpawnLane = rand.range(0, 5);
    float x = 0;
    if (static_cast<std::size_t>(SpawnLane) < possibleXMovements.size()) {
        x = static_cast<float>(possibleXMovements[static_cast<std::size_t>(SpawnLane)]);
    } else {
        Log::info("TankManager: possibleXMovements has {} lanes, lane {} missing; x 0 used",
                  possibleXMovements.size(), SpawnLane);
    }
    // Inside this class Tank and Bullet name the template members, not the component classes.
    if (!Tank) {
        Log::write("TankManager: Tank is Null");
        return;
    }
    const PlayerCar* car = PlayerCar::instance;
    const float carZ = car ? car->transform().position().z : 0.f;
    Object& pickup = Tank(nullptr);
    // With no car the distance counts from z 0.
    pickup.transform.setPosition({x, 0, carZ + DistanceToPlayer});
    pickup.transform.setRotation(Quat(1, 0, 0, 0));
}

void TankManager::GiveTankPower() {
    PlayerCar* car = PlayerCar::instance;
    if (car) setActiveOf(car->TankBody, true);
    // Set even when there is no car; the timer below still runs and clears it again.
    canShoot = true;
    // Hosted here, not on the car: the car object is hidden during a respawn, which
    // would stop (or refuse) a routine hosted on it.
    startRoutine(endTimer());
    if (car) {
        car->DeActivateCar();
        setActiveOf(car->PlayerCarTyres, false);
    }
    spawnMoreTraffic();
    endNitro();
    sendPoliceAway();
}

// Shows the tank body at once, but the car's own body and tyres go only a second later, in
// swapToTankBody. Unlike GiveTankPower it starts no end timer, and it leaves traffic, nitro and
// the police alone.
void TankManager::GivePermanentTank() {
    if (PlayerCar* car = PlayerCar::instance) setActiveOf(car->TankBody, true);
    canShoot = true;
    startRoutine(swapToTankBody());
}

// Undoes the swap made by GiveTankPower: tank body off, shooting off, then the car's body and
// tyres back on.
void TankManager::DisableTankNow() {
    PlayerCar* car = PlayerCar::instance;
    if (car) setActiveOf(car->TankBody, false);
    canShoot = false;
    if (car) {
        car->ActivateCar();
        setActiveOf(car->PlayerCarTyres, true);
    }
    Log::write("Tank Disabled");
}

// Takes away the tank body and the shooting but, unlike DisableTankNow, does not bring back the
// car's body or tyres.
void TankManager::OnlyDisableTankNow() {
    if (PlayerCar* car = PlayerCar::instance) setActiveOf(car->TankBody, false);
    canShoot = false;
    Log::write("OnlyDisableTankNow Called");
}

void TankManager::update() {
    // Below level 2 nothing is fired even with canShoot set, and NextTimeToFire stays as it was.
    if (LevelManager::CurrentLevel < 2 || !canShoot) return;
    const float now = Time::time();
    // At a FireRate of 4, a shot at time 10 makes the next one due at 10.25. The interval counts
    // from the frame that fired, not from the time the shot was due, so a slow frame brings no
    // burst of catch-up shots.
    if (now < NextTimeToFire) return;
    // A rate of 0 or below gives one shot and no repeat, never a shot every frame.
    NextTimeToFire = FireRate > 0 ? now + 1.f / FireRate : std::numeric_limits<float>::infinity();
    Shoot();
}

void TankManager::Shoot() {
    PlayerCar* car = PlayerCar::instance;
    const Object* muzzle = car ? car->TankBulletPosition.get() : nullptr;
    if (!Bullet) {
        Log::write("TankManager: Bullet is Null");
    } else {
        Object& shot = Bullet(nullptr);
        // Without a car or a muzzle object the bullet starts at the manager's own position.
        shot.transform.setPosition(muzzle ? muzzle->transform.position() : transform().position());
        shot.transform.setRotation(Quat(1, 0, 0, 0));
    }
    // The recoil and the muzzle effect need the car but not the bullet, so they play even when the
    // template is unset.
    if (!car) return;
    if (Object* base = car->TankBaseModel.get())
        tween::shakePosition(*this, base->transform, 0.25f, Vec3(0.5f, 0, 0), 25, 90, false, true);
    replay(car->BulletShootParticles);
}

Routine TankManager::endTimer() {
    co_await waitSeconds(TankTime);
    DisableTankNow();
}

Routine TankManager::swapToTankBody() {
    co_await waitSeconds(1);
    // Looked up only after the wait, since the car may have come or gone during that second.
    if (PlayerCar* car = PlayerCar::instance) {
        car->DeActivateCar();
        setActiveOf(car->PlayerCarTyres, false);
    }
}

LR_REFLECT(TankManager, &TankManager::instance,
           field("possibleXMovements", &TankManager::possibleXMovements),
           field("DistanceToPlayer", &TankManager::DistanceToPlayer),
           field("TankTime", &TankManager::TankTime),
           field("FireRate", &TankManager::FireRate),
           field("canShoot", &TankManager::canShoot),
           field("NextTimeToFire", &TankManager::NextTimeToFire),
           field("SpawnLane", &TankManager::SpawnLane),
           property<bool, TankManager>("Tank", [](TankManager& m) { return static_cast<bool>(m.Tank); }, nullptr),
           property<bool, TankManager>("Bullet", [](TankManager& m) { return static_cast<bool>(m.Bullet); }, nullptr),
           op("SendTank", &TankManager::SendTank),
           op("GiveTankPower", &TankManager::GiveTankPower),
           op("GivePermanentTank", &TankManager::GivePermanentTank),
           op("DisableTankNow", &TankManager::DisableTankNow),
           op("OnlyDisableTankNow", &TankManager::OnlyDisableTankNow),
           op("Shoot", &TankManager::Shoot));

}  // namespace lr
