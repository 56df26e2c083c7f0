// The helicopter in the real gameplay scene: the schedule sends it, and the car, left in
// its lane, drives through the letter it drops.
#include "hazards/heli_manager.h"
#include "hazards/heli_movement.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "run/items_spawn_manager.h"
#include "run/level_manager.h"
#include "scenes/gameplay_heli.h"
#include "shell/flow_world.h"

#include <gtest/gtest.h>

namespace lr::test {
namespace {

class HeliSceneTest : public FlowTest {
protected:
    HeliSceneTest() {
        prepareCampaignRun();
    }
};

TEST_F(HeliSceneTest, TheScheduleSendsTheHelicopterAndTheCarCollectsItsLetter) {
    engine.loadSceneImmediate(kSceneGameplay);
    advance(4.5);
    ASSERT_TRUE(Log::contains("Start Game Called"));
    HeliManager* heli = HeliManager::instance;
    ASSERT_NE(heli, nullptr);
    // Every lane the car's own: the letter falls where the car drives.
    HeliMovement* movement = HeliMovement::instance;
    ASSERT_NE(movement, nullptr);
    movement->possibleXMovements = {0, 0, 0, 0, 0};

    // A helicopter every 6 s, so one comes well before the fuel or the level runs out.
    ItemsSpawnManager* schedule = ItemsSpawnManager::instance;
    ASSERT_NE(schedule, nullptr);
    schedule->SendHeliRate = 1.f / 6;
    schedule->NextTimeToSendHeli = 0;

    bool sent = false;
    for (int i = 0; i < 20 && !sent; ++i) {
        advance(1);
        sent = Log::contains("0,7");
    }
    ASSERT_TRUE(sent) << "the schedule sent no helicopter in 20 s";
    bool collected = false;
    for (int i = 0; i < 40 && !collected; ++i) {
        advance(0.25);
        collected = Prefs::getInt("ActiveLetter", 0) == 1;
    }
    EXPECT_TRUE(collected) << "the car drove past its letter";
    EXPECT_EQ(Prefs::getInt("ActiveWord", 0), 0);
}

}  // namespace
}  // namespace lr::test
