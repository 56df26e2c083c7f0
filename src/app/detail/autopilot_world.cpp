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

// A pooled item that was taken shrinks to nothing before it goes idle. The world pose of
// one on show (null otherwise): one fold gives both its scale and its place.
const WorldPose* onShow(const Object& o) {
    if (!o.activeInHierarchy()) return nullptr;
    const WorldPose& w = o.transform.world();
    return std::abs(w.scale.x) > 1e-3f && std::abs(w.scale.z) > 1e-3f ? &w : nullptr;
}

}  // namespace

int laneOfX(float x) {
    const float r = x / kLaneWidth;
    // Rounding half away from zero, as lround does, without its library call: the sum is
    // exact in a double for any float this small, and the cast cuts toward zero.
    if (std::abs(r) < 1e6f)
        return std::clamp(static_cast<int>(static_cast<double>(r) + (r < 0 ? -0.5 : 0.5)) + 2, 0, kLanes - 1);
    return std::clamp(static_cast<int>(std::lround(r)) + 2, 0, kLanes - 1);
}

float xOfLane(int lane) { return kLaneWidth * static_cast<float>(std::clamp(lane, 0, kLanes - 1) - 2); }

namespace {

// Which pickup an object is, and the component that says so (null: a coin by default).
// The order of the tests is the order in which an object with several would be read.
ThingKind pickupKind(const Object& o, Weak<Component>& decider) {
    if (Component* c = o.getComponent<Fuel>()) {
        decider = c;
        return ThingKind::Fuel;
    }
    if (Component* c = o.getComponent<Nitro>()) {
        decider = c;
        return ThingKind::Nitro;
    }
    if (Component* c = o.getComponent<Magnet>()) {
        decider = c;
        return ThingKind::Magnet;
    }
    if (Component* c = o.getComponent<Tank>()) {
        decider = c;
        return ThingKind::TankPickup;
    }
    decider = o.getComponent<Coin>();
    return ThingKind::Coin;
}

// A bear trap wins over an oil patch on the same object; null when it is neither.
Component* trapOf(const Object& o, ThingKind& kind) {
    if (Component* c = o.getComponent<BearTrap>()) {
        kind = ThingKind::BearTrap;
        return c;
    }
    kind = ThingKind::OilTrap;
    return o.getComponent<OilTrap>();
}

bool triggerable(ThingKind kind, const Component* c) {
    switch (kind) {
        case ThingKind::TankPickup: return static_cast<const Tank*>(c)->canTriiger;
        case ThingKind::BearTrap: return static_cast<const BearTrap*>(c)->canTriiger;
        case ThingKind::OilTrap: return static_cast<const OilTrap*>(c)->canTriiger;
        default: return true;
    }
}

}  // namespace

// Objects are listed in creation order and keep their components, so a scan needs to
// look only at the objects created since the last one and to drop the ones that died:
// the lists come out as a scan of every object would make them, in the same order.
void RoadReader::rescan(bool fromScratch) {
    if (fromScratch) {
        pickups_.clear();
        traps_.clear();
        scannedUpTo_ = 0;
    }
    auto gone = [](const Seen& s) {
        const Object* o = s.object.get();
        return !o || o->destroyPending();
    };
    std::erase_if(pickups_, gone);
    std::erase_if(traps_, gone);
    const std::vector<Object*>& all = Engine::current().objects();
    std::size_t first = all.size();
    while (first > 0 && all[first - 1]->creationOrder() > scannedUpTo_) --first;
    for (std::size_t i = first; i < all.size(); ++i) {
        Object* o = all[i];
        if (o->destroyPending()) continue;
        Seen s{o, {}, ThingKind::Coin};
        if (o->getComponent<Coin>() || o->getComponent<Fuel>() || o->getComponent<Nitro>() ||
            o->getComponent<Magnet>() || o->getComponent<Tank>()) {
            s.kind = pickupKind(*o, s.decider);
            pickups_.push_back(std::move(s));
        } else if (Component* trap = trapOf(*o, s.kind)) {
            s.decider = trap;
            traps_.push_back(std::move(s));
        }
    }
    if (!all.empty()) scannedUpTo_ = std::max(scannedUpTo_, all.back()->creationOrder());
    sinceScan_ = 0;
}

void RoadReader::read(RoadView& v) {
    std::vector<Thing> things = std::move(v.things);
    things.clear();
    v = RoadView{};
    v.things = std::move(things);
    PlayerCar* car = PlayerCar::instance;
    if (!car || !car->gameObject().activeInHierarchy()) return;
    if (scannedRun_ != car || ++sinceScan_ >= kRescanFrames) {
        rescan(scannedRun_ != car);
        scannedRun_ = car;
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

    TrafficCar::findAll(traffic_);
    for (TrafficCar* t : traffic_)
        if (const Vec3 p = t->gameObject().transform.world().pos; p.y < 3)  // one thrown in the sky is no obstacle
            add(ThingKind::Traffic, p, t->speed());

    for (Seen& s : pickups_) {
        const Object* o = s.object.get();
        const WorldPose* pose = o ? onShow(*o) : nullptr;
        if (!pose) continue;
        const Vec3 p = pose->pos;
        const Component* decider = s.decider.get();
        if (!decider && !s.decider.empty()) {
            s.kind = pickupKind(*o, s.decider);  // its deciding part went: read it afresh
            decider = s.decider.get();
        }
        if (decider && !triggerable(s.kind, decider)) continue;
        add(s.kind, p);
    }
    for (Seen& s : traps_) {
        const Object* o = s.object.get();
        const WorldPose* pose = o ? onShow(*o) : nullptr;
        if (!pose) continue;
        const Vec3 p = pose->pos;
        Component* decider = s.decider.get();
        if (!decider) {
            decider = trapOf(*o, s.kind);  // its trap part went: read it afresh
            s.decider = decider;
            if (!decider) continue;
        }
        if (triggerable(s.kind, decider)) add(s.kind, p);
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
}

}  // namespace lr::autopilot
