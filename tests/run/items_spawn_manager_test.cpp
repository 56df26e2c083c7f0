// The hazard schedule: the count-first rule, the clock it runs on, the tank's gate and
// the cycle times that make a kind due at every step; and the scene's schedule reaching
// a tank within the first minute of play.
#include "run/items_spawn_manager.h"

#include "hazards/tank_manager.h"
#include "platform/core/log.h"
#include "run/level_manager.h"
#include "scenes/gameplay_hazards.h"
#include "shell/flow_world.h"
#include "support/world.h"

namespace lr::test {
namespace {

class ScheduleTest : public WorldTest {
protected:
    ScheduleTest() {
        ConstructionScope scope;
        Object& tankObject = Object::create("TankManager");
        tanks = &tankObject.addComponent<TankManager>();
        tanks->Tank = [this](Object* parent) -> Object& {
            ++pickups;
            return Object::create("TankPickup", parent);
        };
        spawner = &Object::create("SpawnerManager", nullptr, false);
        schedule = &spawner->addComponent<ItemsSpawnManager>();
    }

    /// Shows the spawner (its first frame runs) and turns the master switch on.
    void startSchedule() {
        spawner->setActive(true);
        frames(1);
        EXPECT_FALSE(schedule->startSpawningItems) << "the first frame clears the master switch";
        schedule->startSpawningItems = true;
    }
    /// Runs frames until the scaled clock reaches t (game time, seconds).
    void runUntil(double t) {
        while (engine.time() < t) engine.tick(1.0 / 50);
    }

    TankManager* tanks = nullptr;
    Object* spawner = nullptr;
    ItemsSpawnManager* schedule = nullptr;
    int pickups = 0;
};

TEST_F(ScheduleTest, TheFirstDueSendOnlyCountsAndTheRealOnesFollowEachCycle) {
    schedule->IsSendTank = true;
    schedule->TankCycleTime = 20;
    schedule->NextTimeToSendTank = 0;
    startSchedule();
    frames(1);
    EXPECT_FLOAT_EQ(schedule->SendTankRate, 1.f / 20);
    EXPECT_EQ(schedule->TankSent, 1);
    EXPECT_EQ(pickups, 0);
    const float firstDue = schedule->NextTimeToSendTank - 20;

    runUntil(firstDue + 19.9);
    EXPECT_EQ(pickups, 0) << "the first real tank comes one cycle after the first due step";
    runUntil(firstDue + 20.05);
    EXPECT_EQ(pickups, 1);
    EXPECT_EQ(schedule->TankSent, 2);
    runUntil(firstDue + 40.05);
    EXPECT_EQ(pickups, 2);
    EXPECT_EQ(schedule->TankSent, 3);
}

TEST_F(ScheduleTest, NothingRunsBeforeTheMasterSwitchNorWhilePausedAndNothingIsMadeUp) {
    schedule->IsSendTank = true;
    schedule->TankCycleTime = 5;
    spawner->setActive(true);
    advance(12);
    EXPECT_EQ(schedule->TankSent, 0) << "silent until the scene sets startSpawningItems";

    schedule->startSpawningItems = true;
    frames(2);
    const float firstDue = schedule->NextTimeToSendTank - 5;
    runUntil(firstDue + 2);
    Time::setTimeScale(0);
    advance(60);  // real time; the scaled clock stands still
    EXPECT_EQ(schedule->TankSent, 1);
    EXPECT_EQ(pickups, 0);
    Time::setTimeScale(1);
    runUntil(firstDue + 5.05);
    EXPECT_EQ(pickups, 1) << "one send at its game time, none for the minute of pause";
    EXPECT_EQ(schedule->TankSent, 2);
}

TEST_F(ScheduleTest, ACycleTimeOfZeroOrBelowIsDueAtEveryStep) {
    for (const float cycle : {0.f, -5.f}) {
        SCOPED_TRACE(cycle);
        schedule->IsSendTank = true;
        schedule->TankCycleTime = cycle;
        schedule->TankSent = 0;
        pickups = 0;
        if (!spawner->activeSelf()) startSchedule();
        else schedule->start();  // the first frame again, for the second case
        schedule->startSpawningItems = true;
        for (int i = 0; i < 10; ++i) {
            const double before = engine.time();
            engine.tick(0.02);
            ASSERT_GT(engine.time(), before);
        }
        EXPECT_EQ(schedule->TankSent, 10);
        EXPECT_EQ(pickups, 9) << "the first due step only counts";
        // Due again at the step that just ran (the frame's clock may be a part-step ahead).
        EXPECT_NEAR(schedule->NextTimeToSendTank, engine.time(), Engine::kFixedStep);
        EXPECT_LE(schedule->NextTimeToSendTank, engine.time());
    }
    EXPECT_TRUE(Log::contains("TankCycleTime = -5"));
}

TEST_F(ScheduleTest, KindsKeepTheirOwnCountsAndTheOilTrapIsOnlyCounted) {
    schedule->IsSendOil = true;
    schedule->OilTrapcycletime = 1;
    schedule->IsSendHeli = true;
    schedule->HelicopterCycleTime = 2;
    schedule->IsSendTank = false;
    startSchedule();
    runUntil(engine.time() + 4.05);
    EXPECT_EQ(schedule->OilTrapSent, 5);
    EXPECT_EQ(schedule->HeliesSent, 3);
    EXPECT_EQ(schedule->TankSent, 0);
    EXPECT_EQ(pickups, 0);

    // Off mid-run stops the kind; on again, a passed next-send time makes it due at once.
    schedule->IsSendHeli = false;
    runUntil(engine.time() + 6);
    EXPECT_EQ(schedule->HeliesSent, 3);
    schedule->IsSendHeli = true;
    frames(2);
    EXPECT_EQ(schedule->HeliesSent, 4);
}

// The scene: the spawner is shown at StartGame, its clip starts the schedule, and the
// run's tank gate decides.
class SceneScheduleTest : public FlowTest {
protected:
    SceneScheduleTest() {
        prepareCampaignRun();
    }
    void enterAndStart() {
        engine.loadSceneImmediate(kSceneGameplay);
        ASSERT_NE(LevelManager::instance, nullptr);
        advance(4.5);
        ASSERT_TRUE(Log::contains("Start Game Called"));
    }
    static int livePickups() {
        int n = 0;
        for (const Object* o : Engine::current().objects())
            if (o->name == "TankPickup" && !o->destroyPending()) ++n;
        return n;
    }
};

TEST_F(SceneScheduleTest, TheSpawnerStartsTheScheduleAndATankComesWithinTheFirstMinute) {
    enterAndStart();
    ItemsSpawnManager* s = ItemsSpawnManager::instance;
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->startSpawningItems);
    advance(3.5);
    EXPECT_TRUE(s->startSpawningItems) << "the spawner's clip sets the master switch";
    EXPECT_EQ(s->TankSent, 1);
    EXPECT_EQ(s->PoliceCarSent, 1);
    bool sawTank = false;
    for (int i = 0; i < 60 && !sawTank; ++i) {
        advance(1);
        sawTank = livePickups() > 0;
    }
    EXPECT_TRUE(sawTank) << "a tank pickup on the road within the first minute of play";
}

TEST_F(SceneScheduleTest, ATankRefusedByTheRunIsLostAndTheNextComesACycleLater) {
    enterAndStart();
    ItemsSpawnManager* s = ItemsSpawnManager::instance;
    ASSERT_NE(s, nullptr);
    s->IsSendPoliceCar = false;
    s->IsSendHeli = false;
    s->IsSendTrain = false;
    s->ISSendRamps = false;
    advance(3.5);
    ASSERT_EQ(s->TankSent, 1);
    const float firstReal = s->NextTimeToSendTank;
    const double cycle = s->TankCycleTime;

    LevelManager::instance->canSendTank = false;
    while (engine.time() < firstReal + 0.1) engine.tick(1.0 / 50);
    EXPECT_EQ(s->TankSent, 2) << "a refused send still counts";
    EXPECT_EQ(livePickups(), 0);
    LevelManager::instance->canSendTank = true;
    while (engine.time() < firstReal + cycle - 0.5) engine.tick(1.0 / 50);
    EXPECT_EQ(livePickups(), 0) << "the lost tank is not made up when the gate opens";
    while (engine.time() < firstReal + cycle + 0.1) engine.tick(1.0 / 50);
    EXPECT_EQ(s->TankSent, 3);
    EXPECT_EQ(livePickups(), 1);
}

}  // namespace
}  // namespace lr::test
