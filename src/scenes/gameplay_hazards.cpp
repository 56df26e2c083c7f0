#include "scenes/gameplay_hazards.h"

#include "hazards/bullet.h"
#include "hazards/parachute.h"
#include "hazards/tank.h"
#include "hazards/tank_manager.h"
#include "platform/kits/racing.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "run/items_spawn_manager.h"
#include "run/level_manager.h"

#include <utility>

namespace lr {

namespace {

constexpr Rgba kTankGreen{0.16f, 0.28f, 0.12f, 1};
constexpr Rgba kTurretGreen{0.11f, 0.2f, 0.08f, 1};
constexpr Rgba kShotYellow{1, 0.85f, 0.2f, 1};

// Seconds after the spawner is shown before the schedule starts counting.
constexpr float kWarmUp = 3;
const std::string kWarmUpState = "SpawnerWarmUp";
const std::string kStartHandler = "StartSpawningItems";

Visual& box(Object& o, const Rgba& color, const Vec3& size, std::string label = {}) {
    auto& v = o.addComponent<Visual>();
    v.color = color;
    v.size = size;
    v.label = std::move(label);
    return v;
}

// Game time is absolute, so first send times of 0 make every kind due as soon as the
// schedule starts; that first due send only counts, and the real ones follow a cycle
// later. With the 3 s warm-up a run meets its first tank about 33 s into play and the
// police car at about 58 s, outside the 10 s tank (which refuses the police).
void tuneSchedule(ItemsSpawnManager& s) {
    s.IsSendHeli = true;
    s.HelicopterCycleTime = 40;
    s.NextTimeToSendHeli = 0;
    s.IsSendOil = false;
    s.OilTrapcycletime = 25;
    s.NextTimeToSendOil = 0;
    s.IsSendTrain = true;
    s.TrainCycleTime = 50;
    s.NextTimeToSendTrain = 0;
    s.IsSendTank = true;
    s.TankCycleTime = 30;
    s.NextTimeToSendTank = 0;
    s.IsSendPoliceCar = true;
    s.PoliceCarCycleTime = 55;
    s.NextTimeToSendPoliceCar = 0;
    s.ISSendRamps = true;
    s.RampsCycleTime = 35;
    s.NextTimeToSendRamps = 0;
}

// The pool hands every car it makes, base and extra, to its hook: the parachute is
// fitted there, after whatever the scene already hooks (the rear trigger). Cars made
// before this part runs get theirs at once.
void fitTrafficParachutes(Object& sceneRoot) {
    Object* traffic = sceneRoot.find("TrafficPool");
    TrafficPool* pool = traffic ? traffic->getComponent<TrafficPool>() : nullptr;
    if (!pool) return;
    pool->onCarCreated = [before = std::move(pool->onCarCreated)](TrafficCar& car) {
        if (before) before(car);
        Parachute::fitTo(car.parachute());
    };
    for (Object* child : traffic->children())
        if (const TrafficCar* car = child->getComponent<TrafficCar>()) Parachute::fitTo(car->parachute());
}

}  // namespace

Object& makeTankPickup(Object* parent) {
    ConstructionScope scope;
    Object& pickup = Object::create("TankPickup", parent);
    pickup.addComponent<lr::Tank>();
    auto& trigger = pickup.addComponent<BoxCollider>(Vec3(2.4f, 1.6f, 3.2f), true);
    trigger.setCenter({0, 0.8f, 0});
    Object& hull = Object::create("Hull", &pickup);
    hull.transform.setLocalPosition({0, 0.45f, 0});
    box(hull, kTankGreen, {2.2f, 0.9f, 3.0f}, "TANK");
    Object& turret = Object::create("Turret", &pickup);
    turret.transform.setLocalPosition({0, 1.15f, -0.2f});
    box(turret, kTurretGreen, {1.3f, 0.5f, 1.4f});
    Object& barrel = Object::create("Barrel", &turret);
    barrel.transform.setLocalPosition({0, 0, 1.5f});
    box(barrel, kTurretGreen, {0.25f, 0.25f, 1.8f});
    return pickup;
}

Object& makeTankBullet(Object* parent) {
    ConstructionScope scope;
    Object& shot = Object::create("Bullet", parent);
    shot.tag = "Bullet";
    auto& body = shot.addComponent<Rigidbody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    // Longer than one step's travel, so it cannot step over a thin rear trigger.
    shot.addComponent<BoxCollider>(Vec3(0.5f, 0.5f, 1.6f));
    box(shot, kShotYellow, {0.3f, 0.3f, 0.9f});
    auto& b = shot.addComponent<lr::Bullet>();
    b.BulletSpeed = 60;
    b.rg = &body;
    return shot;
}

void buildGameplayHazards(Object& sceneRoot) {
    ConstructionScope scope;
    Object* spawner = sceneRoot.find("SpawnerManager");
    if (!spawner) {
        spawner = &Object::create("SpawnerManager", &sceneRoot, false);
        if (LevelManager* run = sceneRoot.getComponent<LevelManager>()) run->SpawnerManager = spawner;
    }
    auto& schedule = spawner->addComponent<ItemsSpawnManager>();
    tuneSchedule(schedule);
    // Nothing in the game sets the master switch: the spawner's own clip does, a few
    // seconds after each time the run shows the spawner.
    auto& clip = spawner->addComponent<Animator>();
    clip.addState(kWarmUpState, kWarmUp + 1);
    clip.addEvent(kWarmUpState, kWarmUp / (kWarmUp + 1), kStartHandler);
    ItemsSpawnManager* target = &schedule;
    clip.setHandler(kStartHandler, [target] { target->startSpawningItems = true; }, &schedule);

    Object& tankObject = Object::create("TankManager", &sceneRoot);
    auto& tanks = tankObject.addComponent<TankManager>();
    tanks.Tank = makeTankPickup;
    tanks.Bullet = makeTankBullet;
    tanks.possibleXMovements = {-6, -3, 0, 3, 6};
    tanks.DistanceToPlayer = 50;
    tanks.TankTime = 10;
    tanks.FireRate = 2;

    fitTrafficParachutes(sceneRoot);
}

}  // namespace lr
