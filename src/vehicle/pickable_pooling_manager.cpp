#include "vehicle/pickable_pooling_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace lr {

namespace {

bool holds(const std::vector<Weak<Object>>& list, const Object* o) {
    return std::any_of(list.begin(), list.end(), [o](const Weak<Object>& w) { return w.is(o); });
}

void eraseObject(std::vector<Weak<Object>>& list, const Object* o) {
    std::erase_if(list, [o](const Weak<Object>& w) { return w.is(o); });
}

}  // namespace

PickablePoolingManager::PickablePoolingManager() { reseedRand(Random::global().nextU64()); }

// Keeps the seed beside the generator so that randSeed can report it; the same seed gives the same
// run of lanes again.
void PickablePoolingManager::reseedRand(std::uint64_t seed) {
    seed_ = seed;
    rand.reseed(seed);
}

void PickablePoolingManager::start() {
    isCycle = true;
    if (PoolingObjectFrequency < 0) {
        Log::info("PickablePoolingManager {}: PoolingObjectFrequency {} is negative, using 0", gameObject().name,
                  PoolingObjectFrequency);
        PoolingObjectFrequency = 0;
    }
    if (!PoolingObject) {
        if (PoolingObjectFrequency > 0)
            Log::info("PickablePoolingManager {}: PoolingObject is Null, no copies made", gameObject().name);
        return;
    }
    // Every copy is in one list or the other: room for all of them in both, so moving a
    // copy between them never grows a list in the middle of a run.
    PoolActive.reserve(PoolActive.size() + static_cast<std::size_t>(PoolingObjectFrequency));
    PoolDeActive.reserve(PoolDeActive.size() + static_cast<std::size_t>(PoolingObjectFrequency));
    for (int i = 0; i < PoolingObjectFrequency; ++i) {
        Object& copy = PoolingObject(&gameObject());
        copy.setActive(false);
        PoolDeActive.emplace_back(&copy);
    }
}

// Each call that passes the isCycle test starts its own chain of ticks, so a call made while a
// tick is waiting gives two chains. startSendingCycle guards against that.
void PickablePoolingManager::SendObject() {
    if (!isCycle) return;
    placingPass();
    float wait = NextTimeToSendObject;
    // The finite test also catches NaN, which would pass a plain wait < 0 check.
    if (!std::isfinite(wait) || wait < 0) {
        Log::info("PickablePoolingManager {}: NextTimeToSendObject {} is not a time, using 0", gameObject().name,
                  NextTimeToSendObject);
        wait = 0;
    }
    // A scale tween of our own object is the timer; the object already sits at 1.
    cycleTimer_ = tween::scale(*this, transform(), Vec3(1), wait).onComplete([this] { SendObject(); });
}

void PickablePoolingManager::startSendingCycle() {
    if (cyclePending()) return;  // the waiting tick carries the cycle on
    SendObject();
}

// With 8 idle copies and DistanceToPlayer 0, the sweeps place 4, 2 and 1 copies at 30 to 210 m,
// and one stays idle. The distance carries on from sweep to sweep, so no two copies of a pass
// share a spot.
void PickablePoolingManager::placingPass() {
    float d = DistanceToPlayer;
    // Each sweep walks by index while the list shrinks under it, so it places every
    // second remaining copy: of n idle copies, floor(n / 8) stay idle.
    for (int sweep = 0; sweep < 3; ++sweep) {
        for (std::size_t i = 0; i < PoolDeActive.size(); ++i) {
            if (!PoolDeActive[i]) {
                // A copy destroyed behind the pool's back leaves no gap in the pass.
                PoolDeActive.erase(PoolDeActive.begin() + static_cast<std::ptrdiff_t>(i));
                // Cancels the loop's ++i so the entry that moved into this slot is looked at too.
                // At i = 0 the unsigned value wraps and the increment brings it back to 0.
                --i;
                continue;
            }
            d += kPlacingStep;
            place(i, d);
        }
    }
}

// Removes the entry at index, so later entries shift down by one; the sweeps in placingPass rely
// on this. Without a car the copy is still switched on, at the position it already had.
void PickablePoolingManager::place(std::size_t index, float distance) {
    Object* copy = PoolDeActive[index].get();
    assert(copy && "place() needs a live idle copy");
    copy->setActive(false);
    PoolActive.emplace_back(copy);
    PoolDeActive.erase(PoolDeActive.begin() + static_cast<std::ptrdiff_t>(index));
    if (PlayerCar* car = PlayerCar::instance) {
        const int lane = rand.range(0, kLaneCount);
        const float carZ = car->transform().position().z;
        copy->transform.setPosition(Vec3(laneX(lane), yPosition, carZ + distance));
    }
    copy->setActive(true);
}

// The lane must not be negative, as just the upper end is checked. With a table of three entries,
// lane 4 is logged and placed at x = 0.
float PickablePoolingManager::laneX(int lane) const {
    if (lane < static_cast<int>(possibleXMovements.size())) return possibleXMovements[static_cast<std::size_t>(lane)];
    Log::info("PickablePoolingManager {}: possibleXMovements has {} lanes, lane {} placed at 0", gameObject().name,
              possibleXMovements.size(), lane);
    return 0;
}

void PickablePoolingManager::AddObjectToDeactivatedPool(Object* object) {
    if (!object) return;
    // Taken out of the active list first, which keeps a copy out of both lists at once.
    eraseObject(PoolActive, object);
    // Contact and collector may both hand a copy back; a second entry would place it twice.
    if (!holds(PoolDeActive, object)) PoolDeActive.emplace_back(object);
    object->setActive(false);
}

// Passes nullptr for the instance, since several pools exist side by side. PoolingObject shows up
// as a bool telling whether a template is set, and the two lists can be read but not written.
// Reading "rand" gives the last seed, not the generator's current state; writing it restarts the
// sequence.
LR_REFLECT(PickablePoolingManager, nullptr,
           property<bool, PickablePoolingManager>("PoolingObject", [](PickablePoolingManager& p) { return static_cast<bool>(p.PoolingObject); },
                    nullptr),
           field("PoolingObjectFrequency", &PickablePoolingManager::PoolingObjectFrequency),
           field("possibleXMovements", &PickablePoolingManager::possibleXMovements),
           field("yPosition", &PickablePoolingManager::yPosition),
           field("DistanceToPlayer", &PickablePoolingManager::DistanceToPlayer),
           field("NextTimeToSendObject", &PickablePoolingManager::NextTimeToSendObject),
           readOnlyField("PoolActive", &PickablePoolingManager::PoolActive),
           readOnlyField("PoolDeActive", &PickablePoolingManager::PoolDeActive),
           field("isCycle", &PickablePoolingManager::isCycle),
           field("IsSendObject", &PickablePoolingManager::IsSendObject),
           property<std::uint64_t, PickablePoolingManager>("rand", [](PickablePoolingManager& p) { return p.randSeed(); },
                    [](PickablePoolingManager& p, std::uint64_t seed) { p.reseedRand(seed); }),
           op("SendObject", &PickablePoolingManager::SendObject),
           op("AddObjectToDeactivatedPool", &PickablePoolingManager::AddObjectToDeactivatedPool));

}  // namespace lr
