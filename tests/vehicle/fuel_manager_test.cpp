// The fuel: the drain per step and its rates, the empty tank, refills, the fuel pool's
// threshold and table, the gauge and the low-fuel warning.
#include "vehicle/pickup_fixture.h"

#include "platform/core/log.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lr::test {
namespace {

// Most tests set the tank by hand, call fixedUpdate once through fuelStep, and read the outcome,
// so no other frame or timer disturbs the numbers. A step drains first if consumeFuel is on, then
// picks the rate for the next step from the car's speed. With consumeFuel off the level stays as
// set, yet the threshold, the can pool, the gauge and the warning are still handled. Tests that
// depend on waiting use advance instead.
class FuelManagerTest : public PickupTest {
protected:
    void SetUp() override {
        buildScene();
        quietPools();
    }
    FuelManager& fuel() const { return the(FuelManager::instance); }
    PickablePoolingManager& fuelPool() const { return the(fuel().FuelPickablePoolingManager.get()); }
    /// Exactly one of the manager's physics steps (0.02 s).
    void fuelStep() const { fuel().fixedUpdate(); }
};

TEST_F(FuelManagerTest, TheFirstFrameFillsTheTank) {
    EXPECT_FLOAT_EQ(fuel().fuel, 100);
    EXPECT_FLOAT_EQ(fuel().minimumFuelAmountToSent, 80);
    EXPECT_FALSE(fuel().consumeFuel);
    EXPECT_FALSE(fuelPool().IsSendObject);
}

TEST_F(FuelManagerTest, AStepDrainsTheRateInForceTimesTheStepThenPicksTheRateBySpeed) {
    fuel().fuel = 50;
    fuel().consumeFuel = true;
    // The step replaces this rate at its end, so a test that wants a known drain must set it again
    // before each step.
    fuel().fuelConsumtionRate = 0.5f;
    fuelStep();
    EXPECT_FLOAT_EQ(fuel().fuel, 50 - 0.5f * 0.02f);
    // The tank holds 49.99 here, so the text drops the fraction; rounding would show 50%.
    EXPECT_EQ(the(fuel().FuelAmountText.get()).text, "49%");
    EXPECT_FLOAT_EQ(fuel().fuelConsumtionRate, fuel().LowSpeedConsumtionRate);  // the car is below 110
    EXPECT_FLOAT_EQ(the(fuel().FuelImage.get()).fillAmount(), fuel().fuel / 100);

    the(VehicleController::activePlayerVehicle()).setSpeed(130);
    // The new speed affects the rate only after this step's drain, so the higher rate is first
    // paid for in the following step.
    fuelStep();
    EXPECT_FLOAT_EQ(fuel().fuelConsumtionRate, fuel().HighSpeedConsumtionRate);
}

TEST_F(FuelManagerTest, OneSecondOfPlayAtLowSpeedDrainsATenth) {
    fuel().consumeFuel = true;
    fuelStep();  // picks the low rate
    const float before = fuel().fuel;
    advance(1.0);
    // One second is 50 steps of 0.02 s, so the amount drained equals the low rate itself, about
    // 0.1.
    EXPECT_NEAR(before - fuel().fuel, 0.1f, 0.01f);
}

TEST_F(FuelManagerTest, NoDrainWhileConsumeFuelIsOff) {
    PlayerCarLinks::setConsumeFuel(true);
    EXPECT_TRUE(fuel().consumeFuel);
    PlayerCarLinks::setConsumeFuel(false);
    advance(2);
    EXPECT_FLOAT_EQ(fuel().fuel, 100);
}

// The run counts as out of fuel at 5, not at 0. With a rate of 0.5 a step takes 0.01: 5.02 falls
// to 5.01, which is still above the limit, and then to about 5.00, which ends it.
TEST_F(FuelManagerTest, AStepThatReachesFiveEndsTheRunOnce) {
    Prefs::setInt("CurrentMode", 1);
    fuel().fuel = 5.02f;
    fuel().consumeFuel = true;
    fuel().fuelConsumtionRate = 0.5f;
    fuelStep();
    EXPECT_TRUE(fuel().consumeFuel);  // 5.01 is not empty yet
    // The first step has swapped in the speed-based rate, and at that smaller rate the second step
    // would not reach 5.
    fuel().fuelConsumtionRate = 0.5f;
    fuelStep();
    EXPECT_LE(fuel().fuel, 5.f);
    EXPECT_FALSE(fuel().consumeFuel);
    EXPECT_TRUE(Log::contains("GameOver Due Too Fuel"));
    // The message is already in the log once, so only lines written after this point are counted.
    const std::size_t lines = Log::count();
    advance(1);
    EXPECT_GE(fuel().fuel, 4.99f);  // draining stopped
    const auto later = Log::lastLines(Log::count() - lines);
    EXPECT_EQ(std::count(later.begin(), later.end(), "GameOver Due Too Fuel"), 0);
}

TEST_F(FuelManagerTest, ACampaignRunOutOfFuelIsNoGameOver) {
    Prefs::setInt("CurrentMode", 2);
    fuel().fuel = 5.01f;
    fuel().consumeFuel = true;
    fuel().fuelConsumtionRate = 0.5f;
    fuelStep();
    // Draining stops just as in mode 1; the difference is that no game over is logged.
    EXPECT_FALSE(fuel().consumeFuel);
    EXPECT_FALSE(Log::contains("GameOver Due Too Fuel"));
}

TEST_F(FuelManagerTest, ARefillAddsSixtyFiveUpToFull) {
    struct Case {
        float before, after;
    };
    // The sum is capped at 100: 10 + 65 = 75 and 30 + 65 = 95 stay below it, 35 + 65 meets it
    // exactly, and 50 + 65 = 115 is cut back.
    for (const Case c : {Case{10, 75}, Case{30, 95}, Case{35, 100}, Case{50, 100}, Case{100, 100}}) {
        fuel().fuel = c.before;
        fuel().RefillFuel();
        EXPECT_FLOAT_EQ(fuel().fuel, c.after) << c.before;
    }
}

TEST_F(FuelManagerTest, CansAreSentBelowTheThresholdFromTheTableAppliedAfterTheCycleStarts) {
    PickablePoolingManager& pool = fuelPool();
    // 999 matches no table distance used in these tests, so the position of the first can tells
    // which distance was in force when it was placed.
    pool.DistanceToPlayer = 999;
    pool.NextTimeToSendObject = 1;
    // 65 lies below both the 80 and the 70 row, so both match and the one applied last decides.
    fuel().fuel = 65;
    fuelStep();
    EXPECT_TRUE(pool.IsSendObject);
    EXPECT_TRUE(pool.isCycle);
    ASSERT_FALSE(pool.PoolActive.empty());
    // The first pass still used the distance set before the table ran; the 70 row
    // then overrides the 80 row.
    EXPECT_NEAR(pool.PoolActive.front()->transform.position().z - carZ(), 999 + 30, 0.5f);
    EXPECT_FLOAT_EQ(pool.NextTimeToSendObject, 8);
    EXPECT_FLOAT_EQ(pool.DistanceToPlayer, 250);

    // Back above the threshold: the cycle is told to stop.
    fuel().fuel = 90;
    fuelStep();
    EXPECT_FALSE(pool.IsSendObject);
    EXPECT_FALSE(pool.isCycle);
    // At exact equality nothing changes.
    fuel().fuel = 80;
    fuelStep();
    EXPECT_FALSE(pool.IsSendObject);
}

TEST_F(FuelManagerTest, GoingBelowAgainBeforeTheNextTickStartsNoSecondCycle) {
    PickablePoolingManager& pool = fuelPool();
    fuel().fuel = 75;
    fuelStep();
    const std::size_t placed = pool.PoolActive.size();
    // Taking one can back leaves a gap, so a second pass started too early would show up as a
    // higher count.
    pool.AddObjectToDeactivatedPool(pool.PoolActive.front().get());
    fuel().fuel = 90;
    fuelStep();
    // The tank is low again before the first cycle's wait has run out. That wait is still pending
    // and finds sending switched on when it ends, so one cycle carries on.
    fuel().fuel = 75;
    fuelStep();
    EXPECT_TRUE(pool.IsSendObject);
    EXPECT_EQ(pool.PoolActive.size(), placed - 1);  // the waiting tick places, not a new pass
    advance(8.1);
    EXPECT_EQ(pool.PoolActive.size(), placed);
}

TEST_F(FuelManagerTest, AfterThreeCansTheThresholdIsFiftyAndTheLowRowsApply) {
    PickablePoolingManager& pool = fuelPool();
    // Three cans lower the threshold from 80 to 50, that is by 10 each.
    for (int i = 0; i < 3; ++i) fuel().minimumFuelAmountToSent -= FuelManager::kThresholdDropPerCan;
    EXPECT_FLOAT_EQ(fuel().minimumFuelAmountToSent, 50);

    struct Case {
        float fuel;
        bool sends;
        float interval, distance;
    };
    // The order of the cases matters, because state carries over from one to the next. 50 equals
    // the threshold and changes nothing, so it reads as off only because 55 came before it; after
    // 45 it would read as on.
    for (const Case c : {Case{55, false, 0, 0}, Case{50, false, 0, 0}, Case{45, true, 12, 350},
                         Case{40, true, 12, 350}, Case{35, true, 15, 400}}) {
        fuel().fuel = c.fuel;
        fuelStep();
        EXPECT_EQ(pool.IsSendObject, c.sends) << c.fuel;
        if (c.sends) {
            EXPECT_FLOAT_EQ(pool.NextTimeToSendObject, c.interval) << c.fuel;
            EXPECT_FLOAT_EQ(pool.DistanceToPlayer, c.distance) << c.fuel;
        }
    }
}

TEST_F(FuelManagerTest, TheThresholdStaysWithinFortyAndEighty) {
    for (const float set : {10.f, 95.f}) {
        fuel().minimumFuelAmountToSent = set;
        fuelStep();
        // The step pulls 10 up to 40 and 95 down to 80.
        EXPECT_FLOAT_EQ(fuel().minimumFuelAmountToSent, set < 40 ? 40 : 80);
    }
}

TEST_F(FuelManagerTest, TheWarningShowsAtTwentyAndBelow) {
    UiImage& warning = the(fuel().LowFuelIndication.get());
    Animator& blink = the(fuel().lowfuelAnimator.get());
    UiImage& gauge = the(fuel().FuelImage.get());
    fuel().fuel = 20;
    fuelStep();
    EXPECT_TRUE(warning.gameObject().activeSelf());
    EXPECT_TRUE(blink.enabled());
    // This stands for a gauge caught half faded by the blink. The step above 20 must bring it back
    // to full alpha, and the two frames show that the stopped animator does not fade it again.
    gauge.setAlpha(0.3f);
    fuel().fuel = 20.5f;
    fuelStep();
    frames(2);
    EXPECT_FALSE(warning.gameObject().activeSelf());
    EXPECT_FALSE(blink.enabled());
    EXPECT_FLOAT_EQ(gauge.alpha(), 1);
    EXPECT_FLOAT_EQ(gauge.fillAmount(), 0.205f);
}

}  // namespace
}  // namespace lr::test
