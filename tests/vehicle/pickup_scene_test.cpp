// The pickups added to the real gameplay scene: a stretch of play collects coins, and
// the empty tank ends the run with the run controller live.
#include "platform/core/log.h"
#include "run/level_manager.h"
#include "scenes/gameplay_pickups.h"
#include "shell/flow_world.h"
#include "vehicle/coins_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/pickable_pooling_manager_instances.h"

namespace lr::test {
namespace {

class PickupSceneTest : public FlowTest {
protected:
    PickupSceneTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        LevelManager::isrestart = false;
    }
    void enterWithPickups() {
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        ASSERT_NE(FuelManager::instance, nullptr);
    }
};

TEST_F(PickupSceneTest, AStretchOfPlayPlacesAndCollectsCoins) {
    enterWithPickups();
    const PickablePoolingManagerInstances* pools = PickablePoolingManagerInstances::instance;
    ASSERT_NE(pools, nullptr);
    const PickablePoolingManager* coins = pools->CoinsPickablePoolingManager.get();
    ASSERT_NE(coins, nullptr);
    EXPECT_GT(coins->PoolActive.size(), 10u);
    advance(40);
    ASSERT_NE(CoinsManager::instance, nullptr);
    EXPECT_GT(CoinsManager::instance->coinsCollected, 0);
}

TEST_F(PickupSceneTest, TheEmptyTankEndsAnEndlessRunOnce) {
    Prefs::setInt("CurrentMode", 1);
    enterWithPickups();
    advance(5);
    FuelManager& fuel = *FuelManager::instance;
    fuel.consumeFuel = true;  // what the run's start sets
    fuel.fuel = 5.01f;
    advance(0.5);
    EXPECT_FALSE(fuel.consumeFuel);
    EXPECT_TRUE(Log::contains("GameOver Due Too Fuel"));
}

}  // namespace
}  // namespace lr::test
