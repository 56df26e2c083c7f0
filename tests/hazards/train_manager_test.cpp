// Trains on the real car: the track unrolling in its lane and following the car, the
// train's run from ahead to behind, the hit that costs a respawn, and the immunity that
// the car's transformations give.
#include "hazards/train_world.h"
#include "run/items_spawn_manager.h"

#include <cmath>

namespace lr::test {
namespace {

class TrainTest : public TrainWorld {
protected:
    Object& track() { return mustHave(trains().TrainTrack.get(), "TrainTrack"); }
    Object& train() { return mustHave(trains().Train.get(), "Train"); }
    // Every lane is the car's own, so the run must meet the car.
    void everyLaneIsTheCars() { trains().possibleXMovements = {0, 0, 0, 0, 0}; }
};

TEST_F(TrainTest, IdleTheTrackIsRolledUpAndHidden) {
    advance(1.1);
    EXPECT_FALSE(track().activeSelf());
    EXPECT_FALSE(train().activeSelf());
    EXPECT_TRUE(trains().canHitByTrain);
    const Vec3 s = track().transform.localScale();
    EXPECT_FLOAT_EQ(s.x, TrainManager::kRolledUp.x);
    EXPECT_FLOAT_EQ(s.z, 0);
    EXPECT_FALSE(std::isnan(train().transform.position().z)) << "a zero scale gives no NaN";
}

TEST_F(TrainTest, ASentTrainLaysItsTrackInTheLaneThenRunsFromAheadToBehind) {
    advance(1.1);
    trains().SendTrain();
    const int lane = trains().laneNumber;
    ASSERT_GE(lane, 0);
    ASSERT_LT(lane, 5);
    EXPECT_EQ(trains().SpawnLane, lane);
    EXPECT_TRUE(trains().followPlayerZ);
    EXPECT_TRUE(track().activeSelf());
    advance(0.1);
    EXPECT_FLOAT_EQ(track().transform.position().x, static_cast<float>(trains().possibleXMovements[lane]))
        << "the lane is reached almost at once";
    advance(1.0);
    EXPECT_FLOAT_EQ(track().transform.localScale().z, 400);
    EXPECT_FALSE(train().activeSelf()) << "still the warning";
    advance(1.0);
    ASSERT_TRUE(train().activeSelf());
    advance(0.1);
    // Ahead of the car at first, the far end of the 400 m track.
    EXPECT_GT(train().transform.position().z - track().transform.position().z, 150);
    advance(4.0);
    EXPECT_FALSE(trains().followPlayerZ) << "the run's end leaves the track behind";
    EXPECT_NEAR(train().transform.localPosition().z, -0.5f, 1e-4);
    EXPECT_TRUE(track().activeSelf()) << "track and train stay where they are";
    const float left = track().transform.position().z;
    advance(1.0);
    EXPECT_FLOAT_EQ(track().transform.position().z, left);
}

TEST_F(TrainTest, TheTrackFollowsTheCarsZWithALag) {
    advance(1.1);
    trains().SendTrain();
    frames(1);
    carObject->transform.setPosition(carObject->transform.position() + Vec3(0, 0, 100));
    const float before = track().transform.position().z;
    frames(1);
    const float after = track().transform.position().z;
    EXPECT_GT(after, before);
    EXPECT_LT(after, carZ()) << "one frame covers only a share of the way";
}

TEST_F(TrainTest, TheTrainHitsTheCarOnceItRunsDownItsLane) {
    everyLaneIsTheCars();
    advance(1.1);
    trains().SendTrain();
    // Step until the train reaches the car; the respawn brings the car back 2 s later.
    for (int i = 0; i < 400 && linesWith("Triggered By: PlayerCar") == 0; ++i) advance(0.02);
    ASSERT_GE(linesWith("Triggered By: PlayerCar"), 1);
    frames(1);
    EXPECT_FALSE(carObject->activeSelf()) << "a hit costs a respawn";
}

TEST_F(TrainTest, WhileImmuneTheTrainPassesThroughAndOnlyLogs) {
    everyLaneIsTheCars();
    advance(1.1);
    trains().canHitByTrain = false;
    trains().SendTrain();
    advance(2.1 + 4.0);
    EXPECT_GE(linesWith("Triggered By: PlayerCar"), 1);
    EXPECT_TRUE(carObject->activeSelf());
}

TEST_F(TrainTest, TransformationsClearTheHitAndTheFirstReturnRestoresIt) {
    advance(1.1);
    car().FireTruck(3);
    EXPECT_FALSE(trains().canHitByTrain);
    advance(1);
    car().RamBody(5);
    EXPECT_FALSE(trains().canHitByTrain);
    advance(2.2);
    EXPECT_TRUE(trains().canHitByTrain) << "the first return re-enables hits while the ram still runs";
}

TEST_F(TrainTest, ASecondSendDuringARunStartsOverAndTheOldEndStopsTheFollowEarly) {
    advance(1.1);
    trains().SendTrain();
    advance(3.0);  // the first train is running
    trains().SendTrain();
    EXPECT_FALSE(train().activeSelf()) << "the new send hides the running train";
    EXPECT_TRUE(trains().followPlayerZ);
    advance(3.2);  // the first run ends; the second train runs on
    EXPECT_FALSE(trains().followPlayerZ);
    EXPECT_TRUE(train().activeSelf());
}

TEST_F(TrainTest, TheScheduleSendsTheTrain) {
    advance(1.1);
    ItemsSpawnManager* schedule = ItemsSpawnManager::instance;
    if (schedule) GTEST_SKIP() << "this world already has a schedule";
    Object& spawner = Object::create("SpawnerManager");
    auto& s = spawner.addComponent<ItemsSpawnManager>();
    s.IsSendHeli = s.IsSendOil = s.IsSendTank = s.IsSendPoliceCar = s.ISSendRamps = false;
    s.IsSendTrain = true;
    s.TrainCycleTime = 1;
    s.NextTimeToSendTrain = 0;
    frames(1);
    s.startSpawningItems = true;
    advance(1.2);  // the first due send only counts; the next sends
    EXPECT_TRUE(trains().followPlayerZ);
    EXPECT_TRUE(track().activeSelf());
}

}  // namespace
}  // namespace lr::test
