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
#include "platform/prefs/prefs.h"
#include "vehicle/player_car.h"
#include "scenes/detail/scene_parts.h"
#include "scenes/gameplay_parts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lr {

using scene::box;
using scene::part;

namespace {

// Olive lighter than the road so the tank stands out, on near-black tracks.
constexpr Rgba kTankGreen{0.36f, 0.45f, 0.18f, 1};
constexpr Rgba kTurretGreen{0.28f, 0.36f, 0.13f, 1};
constexpr Rgba kTrack{0.08f, 0.08f, 0.07f, 1};
constexpr Rgba kRoadWheel{0.22f, 0.23f, 0.2f, 1};
constexpr Rgba kStar{0.95f, 0.95f, 0.9f, 1};
constexpr Rgba kPickupHalo{0.55f, 1, 0.35f, 0.55f};
constexpr Rgba kShotYellow{1, 0.85f, 0.2f, 1};
constexpr Rgba kShotCore{1, 1, 0.85f, 1};
constexpr Rgba kShotTrail{1, 0.45f, 0.08f, 0.5f};

// Seconds after the spawner is shown before the schedule starts counting.
constexpr float kWarmUp = 3;
const std::string kWarmUpState = "SpawnerWarmUp";
const std::string kStartHandler = "StartSpawningItems";

// A square ring of four flats on the road: says "drive through me" under a pickup.
void halo(Object& parent, float side, const Rgba& colour) {
    const float w = 0.25f;
    for (float s : {-1.f, 1.f}) {
        box(part("Halo", parent, {s * (side - w) * 0.5f, 0.03f, 0}), colour, {w, 0, side}, {}, VisualShape::Flat);
        box(part("Halo", parent, {0, 0.03f, s * (side - w) * 0.5f}), colour, {side - 2 * w, 0, w}, {},
            VisualShape::Flat);
    }
}

// Game time is absolute, so first send times of 0 make every kind due as soon as the
// schedule starts; that first due send only counts, and the real ones follow a cycle
// later. With the 3 s warm-up a run meets its first tank about 33 s into play and the
// police car at about 58 s, outside the 10 s tank (which refuses the police). Through
// the campaign the hazards come gently more often: a fifth sooner by level 40 (the
// schedule fixes its rates when it starts, so an endless run keeps level 1's).
void tuneSchedule(ItemsSpawnManager& s, float hardness) {
    const float cycle = 1 - 0.2f * std::clamp(hardness, 0.f, 1.f);
    s.IsSendHeli = true;
    s.HelicopterCycleTime = 40 * cycle;
    s.NextTimeToSendHeli = 0;
    s.IsSendOil = false;
    s.OilTrapcycletime = 25;
    s.NextTimeToSendOil = 0;
    s.IsSendTrain = true;
    s.TrainCycleTime = 50 * cycle;
    s.NextTimeToSendTrain = 0;
    s.IsSendTank = true;
    s.TankCycleTime = 30;
    s.NextTimeToSendTank = 0;
    s.IsSendPoliceCar = true;
    s.PoliceCarCycleTime = 55 * cycle;
    s.NextTimeToSendPoliceCar = 0;
    s.ISSendRamps = true;
    s.RampsCycleTime = 35 * cycle;
    s.NextTimeToSendRamps = 0;
}

// The chute every traffic car hangs from after a throw.
constexpr Rgba kCord{0.9f, 0.9f, 0.85f, 1};
constexpr Rgba kStripeOnRed{0.98f, 0.98f, 0.98f, 1};
constexpr Rgba kStripeOnWhite{0.95f, 0.3f, 0.3f, 1};

// Cords down to the car and a stripe across each canopy half, added after the halves
// so they stay the chute's first two children. A stripe grows and folds with its half.
void dressChute(Object& chute) {
    for (std::size_t i = 0; i < 2; ++i) {
        Object* half = chute.child(i);
        const Visual* canopy = half ? half->getComponent<Visual>() : nullptr;
        if (!canopy) continue;
        const Vec3 s = canopy->size;
        box(part("Stripe", *half, {0, s.y * 0.6f, 0}), i == 0 ? kStripeOnRed : kStripeOnWhite,
            {s.x * 0.35f, s.y * 0.3f, s.z * 1.01f});
    }
    for (float x : {-1.4f, 1.4f})
        for (float z : {-0.8f, 0.8f}) box(part("Cord", chute, {x * 0.8f, -0.2f, z * 0.8f}), kCord, {0.04f, 1.2f, 0.04f});
}

// The behaviour and the looks, once per chute.
void fitParachute(Object& chute) {
    if (chute.getComponent<Parachute>()) return;
    ConstructionScope scope;
    Parachute::fitTo(chute);
    dressChute(chute);
}

// The pool hands every car it makes, base and extra, to its hook: the parachute is
// fitted there, after whatever the scene already hooks (the rear trigger). Cars made
// before this part runs get theirs at once.
void fitTrafficParachutes(TrafficPool& pool) {
    pool.onCarCreated = [before = std::move(pool.onCarCreated)](TrafficCar& car) {
        if (before) before(car);
        fitParachute(car.parachute());
    };
    for (Object* child : pool.gameObject().children())
        if (const TrafficCar* car = child->getComponent<TrafficCar>()) fitParachute(car->parachute());
}

// The traffic of level 1 and of an endless start; the hardest keeps its spawn window
// 70 m shorter (some 30 % more cars on each metre of road) and drives 5 km/h slower.
constexpr int kBaseTraffic = 10;
constexpr int kExtraHardTraffic = 2;
constexpr float kSpawnAheadMax = 260;
constexpr float kSpawnTightening = 70;
constexpr float kTrafficMin = 35, kTrafficMax = 65, kTrafficSlowing = 5;
constexpr int kLastLevel = 40;
constexpr float kEndlessMostHardness = 2;

}  // namespace

float campaignHardness() {
    if (Prefs::getInt(LevelManager::_CURRENTMODE) == 1) return 0;
    const int level = std::clamp(Prefs::getInt(LevelManager::CURRENTLEVEL_LEVELS_STR, 1), 1, kLastLevel);
    return static_cast<float>(level - 1) / static_cast<float>(kLastLevel - 1);
}

void TrafficPressure::fixedUpdate() {
    const PlayerCar* car = PlayerCar::instance;
    float h = hardness;
    if (endless && car) {
        const float z = car->transform().position().z;
        if (!started_) {
            started_ = true;
            startZ_ = z;
        }
        h += std::max(0.f, z - startZ_) / (kEndlessRampKm * 1000);
    }
    // An endless run keeps tightening past the hardest level, to twice its pressure.
    current_ = std::clamp(h, 0.f, endless ? kEndlessMostHardness : 1.f);
    Object* o = traffic.get();
    TrafficPool* pool = o ? o->getComponent<TrafficPool>() : nullptr;
    if (!pool) return;
    pool->spawnAheadMax = kSpawnAheadMax - kSpawnTightening * current_;
    pool->minSpeed = kTrafficMin - kTrafficSlowing * current_;
    pool->maxSpeed = kTrafficMax - kTrafficSlowing * current_;
}

Object& makeTankPickup(Object* parent) {
    ConstructionScope scope;
    Object& pickup = Object::create("TankPickup", parent);
    pickup.addComponent<lr::Tank>();
    auto& trigger = pickup.addComponent<BoxCollider>(Vec3(2.4f, 1.6f, 3.2f), true);
    trigger.setCenter({0, 0.8f, 0});
    halo(pickup, 3.6f, kPickupHalo);
    Object& hull = Object::create("Hull", &pickup);
    hull.transform.setLocalPosition({0, 0.5f, 0});
    box(hull, kTankGreen, {1.6f, 0.6f, 3.0f});
    // Tracks either side, taller than the hull's sides, with road wheels showing.
    for (float s : {-1.f, 1.f}) {
        Object& track = part("Track", pickup, {s * 0.95f, 0.35f, 0});
        box(track, kTrack, {0.55f, 0.7f, 3.3f});
        for (float z : {-1.1f, -0.37f, 0.37f, 1.1f})
            box(part("RoadWheel", track, {s * 0.29f, -0.05f, z}), kRoadWheel, {0.04f, 0.42f, 0.42f}, {},
                VisualShape::Cylinder);
    }
    Object& glacis = part("Glacis", hull, {0, 0.05f, 1.55f});
    box(glacis, kTurretGreen, {1.6f, 0.45f, 0.2f});
    Object& turret = Object::create("Turret", &pickup);
    turret.transform.setLocalPosition({0, 1.05f, -0.2f});
    box(turret, kTurretGreen, {1.2f, 0.5f, 1.4f}, "TANK");
    box(part("Hatch", turret, {-0.38f, 0.27f, -0.5f}), kTrack, {0.3f, 0.06f, 0.3f}, {}, VisualShape::Column);
    box(part("Stripe", hull, {0, 0.31f, -1.2f}), kStar, {1.4f, 0, 0.25f}, {}, VisualShape::Flat);
    Object& barrel = Object::create("Barrel", &turret);
    barrel.transform.setLocalPosition({0, 0.05f, 1.5f});
    box(barrel, kTurretGreen, {0.22f, 0.22f, 1.8f});
    box(part("Muzzle", barrel, {0, 0, 0.95f}), kTrack, {0.34f, 0.34f, 0.25f});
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
    box(shot, kShotYellow, {0.3f, 0.3f, 0.9f}).emissive = true;
    // A white-hot nose and a fading orange streak behind, so the shot reads in flight.
    box(part("ShotCore", shot, {0, 0.05f, 0.35f}), kShotCore, {0.22f, 0.22f, 0.3f}).emissive = true;
    box(part("ShotTrail", shot, {0, 0, -1.3f}), kShotTrail, {0.35f, 0, 1.8f}, {}, VisualShape::Flat).emissive = true;
    auto& b = shot.addComponent<lr::Bullet>();
    b.BulletSpeed = 60;
    b.rg = &body;
    return shot;
}

void buildGameplayHazards(const GameplayParts& parts) {
    constexpr const char* kPart = "buildGameplayHazards";
    Object& sceneRoot = need(parts.root, kPart, "scene root");
    Object& spawner = need(parts.spawner, kPart, "SpawnerManager");
    TrafficPool& pool = need(parts.traffic, kPart, "TrafficPool");
    ConstructionScope scope;
    auto& schedule = spawner.addComponent<ItemsSpawnManager>();
    tuneSchedule(schedule, campaignHardness());
    // Nothing in the game sets the master switch: the spawner's own clip does, a few
    // seconds after each time the run shows the spawner.
    auto& clip = spawner.addComponent<Animator>();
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

    fitTrafficParachutes(pool);

    const bool endless = Prefs::getInt(LevelManager::_CURRENTMODE) == 1;
    const float hardness = campaignHardness();
    // The pool lays its cars out at its first step: the count is fixed from then on.
    pool.baseCount = kBaseTraffic + static_cast<int>(std::lround(kExtraHardTraffic * hardness));
    auto& pressure = pool.gameObject().addComponent<TrafficPressure>();
    pressure.hardness = hardness;
    pressure.endless = endless;
    pressure.traffic = &pool.gameObject();
}

}  // namespace lr
