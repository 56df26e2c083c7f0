#pragma once
// The hazard schedule of a run: at fixed intervals of game time it asks for the
// helicopter, a train, the tank pickup, the police car and ramps (the oil trap is only
// counted). The first due send of each kind only counts; the outward calls start with
// the second. It runs in the physics step while `startSpawningItems` is set and its
// object (the scene's "SpawnerManager") is active.
//
// Clock: game time, the scaled clock in seconds since the app started (it does not
// restart with the scene), so the next-send times are absolute.
#include "platform/core/object.h"

#include <optional>

namespace lr {

/// The kinds whose sends the run warns of ahead of time.
enum class ScheduledHazard { Helicopter, Train, PoliceCar };

class ItemsSpawnManager final : public Component {
public:
    static ItemsSpawnManager* instance;

    /// The master switch; the first frame clears it, the scene sets it.
    bool startSpawningItems = false;

    // Per kind: the switch, the cycle (seconds), the game time of the next send, the
    // rate (1 / cycle, set on the first frame; infinite for a cycle <= 0, which makes the
    // kind due at every step) and the sends counted since the first frame.
    bool IsSendHeli = false;
    float HelicopterCycleTime = 40;
    float NextTimeToSendHeli = 0;
    float SendHeliRate = 0;
    int HeliesSent = 0;

    bool IsSendOil = false;
    float OilTrapcycletime = 25;
    float NextTimeToSendOil = 0;
    float SendOilRate = 0;
    int OilTrapSent = 0;

    bool IsSendTrain = false;
    float TrainCycleTime = 50;
    float NextTimeToSendTrain = 0;
    float SendTrainRate = 0;
    int TrainSent = 0;

    bool IsSendTank = false;
    float TankCycleTime = 30;
    float NextTimeToSendTank = 0;
    float SendTankRate = 0;
    int TankSent = 0;

    bool IsSendPoliceCar = false;
    float PoliceCarCycleTime = 55;
    float NextTimeToSendPoliceCar = 0;
    float SendPoliceCarRate = 0;
    int PoliceCarSent = 0;

    bool ISSendRamps = false;
    float RampsCycleTime = 35;
    float NextTimeToSendRamps = 0;
    float SendRampsRate = 0;
    int RampsSent = 0;

    /// Game time of the next send of `kind` that will call its hazard's operation: the
    /// schedule on and its object active, the kind's switch on and the coming send not
    /// the first, counting-only one. A time at or before now means the next physics step.
    /// Nothing when no such send is coming while things stay as they are. The hazard may
    /// still refuse the call (the police car under the tank power).
    std::optional<float> nextCallOutTime(ScheduledHazard kind) const;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "ItemsSpawnManager"; }

private:
    // Seams to the hazards that join the game later; each logs until its class exists.
    void sendHeli();
    void sendTrain();
    void sendRamp();
    void sendTank();
    void sendPoliceCar();
};

}  // namespace lr
