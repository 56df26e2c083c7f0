/*
 * Runs six independent hazard timers with one loop over a table of member pointers, so the timer
 * logic is written once while each kind keeps its own plain fields. The cycles are turned into
 * rates in start, which has to run before the first physics step uses them. A due kind is given
 * its next time and counted before its hazard's controller is called, so a missing or refusing
 * controller does not disturb the timing. The forecast in nextCallOutTime reads the same fields
 * and changes nothing.
 */
#include "run/items_spawn_manager.h"

#include "hazards/tank_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/saturating.h"
#include "run/level_manager.h"

#include "hazards/heli_manager.h"
#include "hazards/police_car_manager.h"
#include "hazards/ramps_manager.h"
#include "hazards/train_manager.h"

#include <array>
#include <cmath>
#include <limits>

namespace lr {

ItemsSpawnManager* ItemsSpawnManager::instance = nullptr;

namespace {

// Holds pointers to members, not to values: `this->*k.on` picks the field of the schedule it is
// applied to, which lets the table be constexpr.
struct Kind {
    // Used only in the log line that start writes for an unusable cycle.
    const char* name;
    bool ItemsSpawnManager::*on;
    float ItemsSpawnManager::*cycle;
    float ItemsSpawnManager::*next;
    float ItemsSpawnManager::*rate;
    int ItemsSpawnManager::*sent;
};

using M = ItemsSpawnManager;
// The order the schedule visits them in a step.
constexpr std::array<Kind, 6> kKinds{{
    {"HelicopterCycleTime", &M::IsSendHeli, &M::HelicopterCycleTime, &M::NextTimeToSendHeli, &M::SendHeliRate,
     &M::HeliesSent},
    {"OilTrapcycletime", &M::IsSendOil, &M::OilTrapcycletime, &M::NextTimeToSendOil, &M::SendOilRate,
     &M::OilTrapSent},
    {"TrainCycleTime", &M::IsSendTrain, &M::TrainCycleTime, &M::NextTimeToSendTrain, &M::SendTrainRate,
     &M::TrainSent},
    {"TankCycleTime", &M::IsSendTank, &M::TankCycleTime, &M::NextTimeToSendTank, &M::SendTankRate, &M::TankSent},
    {"PoliceCarCycleTime", &M::IsSendPoliceCar, &M::PoliceCarCycleTime, &M::NextTimeToSendPoliceCar,
     &M::SendPoliceCarRate, &M::PoliceCarSent},
    {"RampsCycleTime", &M::ISSendRamps, &M::RampsCycleTime, &M::NextTimeToSendRamps, &M::SendRampsRate,
     &M::RampsSent},
}};
// Positions in kKinds. The switch in fixedUpdate and the lookup in nextCallOutTime rely on them,
// so a row added or moved in the table needs the same change here.
enum KindIndex { kHeli, kOil, kTrain, kTank, kPolice, kRamps };

// The rate stored for a cycle of 0; intervalOf turns it back into an interval of 0.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// 1 / rate, with an infinite rate giving 0 rather than relying on 1 / inf.
float intervalOf(float rate) { return std::isinf(rate) || rate <= 0 ? 0.f : 1.f / rate; }

// A saturating add: a kind due every step for a very long run must not overflow.
void countSend(int& sent) {
    sent = saturatingAdd(sent, 1);
}

}  // namespace

void ItemsSpawnManager::awake() { publishInstance(instance, this); }

void ItemsSpawnManager::start() {
    // The next-send times are not touched: with their default 0, a switched-on kind is due at the
    // first step that the schedule runs.
    for (const Kind& k : kKinds) {
        float& cycle = this->*k.cycle;
        // isfinite also catches NaN, which a plain `< 0` test would let through.
        if (!std::isfinite(cycle) || cycle < 0) {
            Log::info("ItemsSpawnManager: {} = {} is not a cycle time; 0 used (due every step)", k.name, cycle);
            cycle = 0;
        }
        // A cycle of 40 gives a rate of 0.025, from which intervalOf gets the 40 seconds back. The
        // test keeps a cycle of 0 out of the division.
        this->*k.rate = cycle > 0 ? 1.f / cycle : kInfinity;
        this->*k.sent = 0;
    }
    // A switch set before this point is lost, so the schedule has to be started after start has
    // run.
    startSpawningItems = false;
}

void ItemsSpawnManager::fixedUpdate() {
    if (!startSpawningItems) return;
    // Read once, so the six kinds are judged against the same moment.
    const float now = Time::time();
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        const Kind& k = kKinds[i];
        // A kind that is off keeps its old next time. If that has passed by the time it is
        // switched on, it is due at the next step.
        if (!(this->*k.on) || now < this->*k.next) continue;
        // Counted from now, not from the missed due time, so a kind that was off for several
        // cycles gives one send and no burst. With a 40 second cycle first due at time 12, the
        // next times are 52 and then 92.
        this->*k.next = now + intervalOf(this->*k.rate);
        int& sent = this->*k.sent;
        // Taken before the count goes up. At 0 sends this is false and the send only counts; at 1
        // or more the hazard is called.
        const bool counted = sent >= 1;
        countSend(sent);
        if (!counted) continue;
        switch (i) {
            case kHeli: sendHeli(); break;
            case kOil: break;  // only counted: no oil trap is sent from here
            case kTrain: sendTrain(); break;
            case kTank: sendTank(); break;
            case kPolice: sendPoliceCar(); break;
            case kRamps: sendRamp(); break;
            default: break;
        }
    }
}

void ItemsSpawnManager::onDestroy() { unpublishInstance(instance, this); }

std::optional<float> ItemsSpawnManager::nextCallOutTime(ScheduledHazard kind) const {
    // A value that is neither Helicopter nor Train falls through to the police car, so a new
    // ScheduledHazard needs its own branch here.
    const Kind& k = kKinds[kind == ScheduledHazard::Helicopter ? kHeli
                           : kind == ScheduledHazard::Train    ? kTrain
                                                               : kPolice];
    // The switches are asked first because a stored next time stays behind when a kind or the
    // whole schedule is stopped, and would then promise a send that is not coming.
    if (!startSpawningItems || !isActiveAndEnabled() || !(this->*k.on)) return std::nullopt;
    // The first due send after the first frame only counts; the one after it is a cycle
    // later, from a step not yet known, so nothing is promised for it yet.
    if (this->*k.sent < 1) return std::nullopt;
    // With the police car's default 55 seconds and its counting send at time 12, this is 67.
    return this->*k.next;
}

void ItemsSpawnManager::sendHeli() {
    // In a scene without this controller the send is dropped, not kept for later: it has been
    // counted and the next time has already moved on. The other send functions work the same way.
    if (HeliManager* heli = HeliManager::instance) heli->ShowHeliCopter();
}
void ItemsSpawnManager::sendTrain() {
    if (TrainManager* trains = TrainManager::instance) trains->SendTrain();
}
void ItemsSpawnManager::sendRamp() {
    if (RampsManager* ramps = RampsManager::instance) ramps->SendRamp();
}

void ItemsSpawnManager::sendTank() {
    // Without a run controller nothing forbids the tank (a bare schedule in a test rig).
    const LevelManager* run = LevelManager::instance;
    // A forbidden tank is skipped, not put off: with the default cycle the next try comes 30
    // seconds later.
    if (run && !run->canSendTank) return;
    if (TankManager* tanks = TankManager::instance) tanks->SendTank();
}

void ItemsSpawnManager::sendPoliceCar() {
    if (PoliceCarManager* police = PoliceCarManager::instance) police->SendPoliceCar();
}

LR_REFLECT(ItemsSpawnManager, &ItemsSpawnManager::instance,
           field("startSpawningItems", &ItemsSpawnManager::startSpawningItems),
           field("IsSendHeli", &ItemsSpawnManager::IsSendHeli),
           field("HelicopterCycleTime", &ItemsSpawnManager::HelicopterCycleTime),
           field("NextTimeToSendHeli", &ItemsSpawnManager::NextTimeToSendHeli),
           field("SendHeliRate", &ItemsSpawnManager::SendHeliRate),
           field("HeliesSent", &ItemsSpawnManager::HeliesSent),
           field("IsSendOil", &ItemsSpawnManager::IsSendOil),
           field("OilTrapcycletime", &ItemsSpawnManager::OilTrapcycletime),
           field("NextTimeToSendOil", &ItemsSpawnManager::NextTimeToSendOil),
           field("SendOilRate", &ItemsSpawnManager::SendOilRate),
           field("OilTrapSent", &ItemsSpawnManager::OilTrapSent),
           field("IsSendTrain", &ItemsSpawnManager::IsSendTrain),
           field("TrainCycleTime", &ItemsSpawnManager::TrainCycleTime),
           field("NextTimeToSendTrain", &ItemsSpawnManager::NextTimeToSendTrain),
           field("SendTrainRate", &ItemsSpawnManager::SendTrainRate),
           field("TrainSent", &ItemsSpawnManager::TrainSent),
           field("IsSendTank", &ItemsSpawnManager::IsSendTank),
           field("TankCycleTime", &ItemsSpawnManager::TankCycleTime),
           field("NextTimeToSendTank", &ItemsSpawnManager::NextTimeToSendTank),
           field("SendTankRate", &ItemsSpawnManager::SendTankRate),
           field("TankSent", &ItemsSpawnManager::TankSent),
           field("IsSendPoliceCar", &ItemsSpawnManager::IsSendPoliceCar),
           field("PoliceCarCycleTime", &ItemsSpawnManager::PoliceCarCycleTime),
           field("NextTimeToSendPoliceCar", &ItemsSpawnManager::NextTimeToSendPoliceCar),
           field("SendPoliceCarRate", &ItemsSpawnManager::SendPoliceCarRate),
           field("PoliceCarSent", &ItemsSpawnManager::PoliceCarSent),
           field("ISSendRamps", &ItemsSpawnManager::ISSendRamps),
           field("RampsCycleTime", &ItemsSpawnManager::RampsCycleTime),
           field("NextTimeToSendRamps", &ItemsSpawnManager::NextTimeToSendRamps),
           field("SendRampsRate", &ItemsSpawnManager::SendRampsRate),
           field("RampsSent", &ItemsSpawnManager::RampsSent));

}  // namespace lr
