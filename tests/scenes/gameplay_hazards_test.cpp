/*
 * Checks how a hardness value, taken from the saved level or from the distance driven, tightens
 * the settings of a traffic pool. The fixture builds a car, a disabled pool and a TrafficPressure
 * that writes into that pool; the tests then move the car, run frames and read the pool's limits
 * back. Preferences are shared by all tests, so they are reset before and after each one.
 */
#include "scenes/gameplay_hazards.h"

#include "platform/kits/racing.h"
#include "platform/prefs/prefs.h"
#include "run/level_manager.h"
#include "scenes/gameplay_player_car.h"
#include "support/world.h"

#include <gtest/gtest.h>

namespace lr::test {
namespace {

class TrafficPressureTest : public WorldTest {
protected:
    TrafficPressureTest() { Prefs::resetForTests(); }
    ~TrafficPressureTest() override { Prefs::resetForTests(); }

    // A car and a traffic pool that never runs (so nothing is laid out), under the
    // pressure of a run with the given hardness.
    TrafficPool& build(float hardness, bool endless) {
        Object& root = Object::create("Gameplay");
        carObject = &makePlayerCar(&root);
        Object& traffic = Object::create("TrafficPool", &root);
        TrafficPool& pool = traffic.addComponent<TrafficPool>();
        pool.player = carObject;
        // Disabled before the first frame, so the pool only holds the numbers that the pressure
        // writes.
        pool.setEnabled(false);
        auto& p = traffic.addComponent<TrafficPressure>();
        p.hardness = hardness;
        p.endless = endless;
        p.traffic = &traffic;
        pressure = &p;
        frames(2);
        return pool;
    }
    void driveKm(float km) {
        carObject->transform.setPosition(carObject->transform.position() + Vec3(0, 0, km * 1000));
        frames(2);
    }

    Object* carObject = nullptr;
    TrafficPressure* pressure = nullptr;
};

TEST_F(TrafficPressureTest, TheCampaignHardnessRisesEvenlyWithTheLevelAndEndlessStartsEasy) {
    struct Case {
        int mode, level;
        float hardness;
    };
    // Hardness is (level - 1) / 39, held between 0 and 1: level 20 gives 19/39, 99 gives 1 and -3
    // gives 0. In mode 1 even level 40 gives 0.
    for (const Case c : {Case{0, 1, 0}, Case{0, 40, 1}, Case{0, 20, 19.f / 39}, Case{0, 99, 1}, Case{0, -3, 0},
                         Case{1, 40, 0}}) {
        Prefs::setInt(LevelManager::_CURRENTMODE, c.mode);
        Prefs::setInt(LevelManager::CURRENTLEVEL_LEVELS_STR, c.level);
        EXPECT_FLOAT_EQ(campaignHardness(), c.hardness) << "mode " << c.mode << " level " << c.level;
    }
}

TEST_F(TrafficPressureTest, TheHardestLevelTightensTheTrafficAndKeepsItWhateverTheDistance) {
    TrafficPool& level = build(1, false);
    const float hardest = level.spawnAheadMax;
    // 260 is the value at no pressure, as the endless test shows.
    EXPECT_LT(hardest, 260.f);
    EXPECT_GT(hardest, level.spawnAheadMin) << "the window stays open";
    EXPECT_LT(level.maxSpeed, 65.f);
    driveKm(30);
    EXPECT_FLOAT_EQ(level.spawnAheadMax, hardest) << "a campaign level does not drift";
}

TEST_F(TrafficPressureTest, AnEndlessRunTightensWithDistanceUpToTwiceTheHardestLevel) {
    TrafficPool& pool = build(0, true);
    EXPECT_FLOAT_EQ(pool.spawnAheadMax, 260);
    EXPECT_FLOAT_EQ(pool.minSpeed, 35);
    // Endless pressure is distance over kEndlessRampKm: half the ramp gives 0.5. The second drive
    // brings it to 10.5 ramps, which is capped at 2.
    driveKm(TrafficPressure::kEndlessRampKm / 2);
    EXPECT_NEAR(pressure->current(), 0.5f, 0.01f);
    const float halfWay = pool.spawnAheadMax;
    EXPECT_LT(halfWay, 260.f);
    driveKm(TrafficPressure::kEndlessRampKm * 10);
    EXPECT_FLOAT_EQ(pressure->current(), 2);
    EXPECT_LT(pool.spawnAheadMax, halfWay);
    EXPECT_GT(pool.spawnAheadMax, pool.spawnAheadMin) << "the window stays open";
    EXPECT_GT(pool.minSpeed, 0.f);
}

}  // namespace
}  // namespace lr::test
