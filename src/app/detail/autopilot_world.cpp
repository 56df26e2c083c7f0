#include "app/detail/autopilot_world.h"

#include "hazards/bear_trap.h"
#include "hazards/bear_trap_manager.h"
#include "hazards/oil_trap.h"
#include "hazards/police_car.h"
#include "hazards/tank.h"
#include "hazards/train_manager.h"
#include "platform/core/engine.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "run/level_manager.h"
#include "vehicle/coin.h"
#include "vehicle/fuel.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/magnet.h"
#include "vehicle/nitro.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cmath>

namespace lr::autopilot {

namespace {

constexpr float kLaneWidth = 3;
constexpr int kRescanFrames = 25;
constexpr float kLookBehind = 15;
constexpr float kLookAhead = 220;

// A pooled item that was taken shrinks to nothing before it goes idle.
bool onShow(const Object& o) {
    if (!o.activeInHierarchy()) return false;
    const Vec3 s = o.transform.lossyScale();
    return std::abs(s.x) > 1e-3f && std::abs(s.z) > 1e-3f;
}

}  // namespace

int laneOfX(float x) { return std::clamp(static_cast<int>(std::lround(x / kLaneWidth)) + 2, 0, kLanes - 1); }

float xOfLane(int lane) { return kLaneWidth * static_cast<float>(std::clamp(lane, 0, kLanes - 1) - 2); }

void RoadReader::rescan() {
    pickups_.clear();
    traps_.clear();
    for (Object* o : Engine::current().objects()) {
        if (o->destroyPending()) continue;
        if (o->getComponent<Coin>() || o->getComponent<Fuel>() || o->getComponent<Nitro>() ||
            o->getComponent<Magnet>() || o->getComponent<Tank>())
            pickups_.emplace_back(o);
        else if (o->getComponent<BearTrap>() || o->getComponent<OilTrap>())
            traps_.emplace_back(o);
    }
    sinceScan_ = 0;
}

RoadView RoadReader::read() {
    RoadView v;
    PlayerCar* car = PlayerCar::instance;
    if (!car || !car->gameObject().activeInHierarchy()) return v;
    if (scannedRun_ != car || ++sinceScan_ >= kRescanFrames) {
        scannedRun_ = car;
        rescan();
    }
    v.carOnRoad = true;
    v.lane = std::clamp(car->x, 0, kLanes - 1);
    const Vec3 at = car->transform().position();
    v.bodyLane = laneOfX(at.x);
    if (const VehicleController* vc = car->vehicleController.get()) v.speedKmh = vc->speed();
    if (const FuelManager* fuel = FuelManager::instance) v.fuel = fuel->fuel;
    if (const BearTrapManager* traps = BearTrapManager::instance) v.trapped = traps->isLock;

    auto add = [&](ThingKind kind, const Vec3& p, float speed = 0) {
        const float ahead = p.z - at.z;
        if (ahead < -kLookBehind || ahead > kLookAhead) return;
        v.things.push_back({kind, laneOfX(p.x), ahead, speed, p.x});
    };

    std::vector<TrafficCar*> traffic;
    TrafficCar::findAll(traffic);
    for (TrafficCar* t : traffic)
        if (t->gameObject().transform.position().y < 3)  // one thrown in the sky is no obstacle
            add(ThingKind::Traffic, t->transform().position(), t->speed());

    for (const Weak<Object>& w : pickups_) {
        Object* o = w.get();
        if (!o || !onShow(*o)) continue;
        ThingKind kind = ThingKind::Coin;
        if (o->getComponent<Fuel>()) kind = ThingKind::Fuel;
        else if (o->getComponent<Nitro>()) kind = ThingKind::Nitro;
        else if (o->getComponent<Magnet>()) kind = ThingKind::Magnet;
        else if (const Tank* t = o->getComponent<Tank>()) {
            if (!t->canTriiger) continue;
            kind = ThingKind::TankPickup;
        }
        add(kind, o->transform.position());
    }
    for (const Weak<Object>& w : traps_) {
        Object* o = w.get();
        if (!o || !onShow(*o)) continue;
        if (const BearTrap* b = o->getComponent<BearTrap>()) {
            if (b->canTriiger) add(ThingKind::BearTrap, o->transform.position());
        } else if (const OilTrap* oil = o->getComponent<OilTrap>(); oil && oil->canTriiger) {
            add(ThingKind::OilTrap, o->transform.position());
        }
    }
    // A laid track that still follows the car means a train is coming down that lane:
    // the whole lane is out. Once the train has passed, the track stays laid but is left
    // behind on the road.
    if (const TrainManager* trains = TrainManager::instance) {
        const Object* track = trains->TrainTrack.get();
        if (track && track->activeInHierarchy() && trains->followPlayerZ)
            v.things.push_back({ThingKind::Train, std::clamp(trains->SpawnLane, 0, kLanes - 1), 0, 0});
    }
    if (const PoliceCar* police = PoliceCar::instance; police && police->gameObject().activeInHierarchy())
        add(ThingKind::Police, police->transform().position());
    return v;
}

}  // namespace lr::autopilot
