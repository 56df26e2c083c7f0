// Contacts of the car with each kind of item, the magnet's pull, the collector.
#include "vehicle/pickup_fixture.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace lr::test {
namespace {

// A pooled copy is placed on the road with putOut, the car drives into it, and the test waits
// until the copy is back in PoolDeActive before looking at the manager that was affected. The
// contact happens on the copy's child item, while the pool tracks, hides and takes back the
// parent. The item itself is restored about a second later, so checks on its collider, scale or
// place depend on when they are made.
class PickupItemsTest : public PickupTest {
protected:
    void SetUp() override {
        buildScene();
        quietPools();
    }
    // The collider and the Coin component sit on this first child, not on the copy that the pool
    // lists hold.
    static Object& itemOf(Object& copy) { return the(copy.child(0)); }
    /// Steps until the copy goes back idle (or gives up after `seconds`).
    void runUntilIdle(const PickablePoolingManager& p, const Object& copy, double seconds = 2) {
        // Stopping as soon as the copy is idle lets a test time what follows from the moment of
        // collection. Giving up is silent, so callers have to check idleIn or its effects
        // themselves.
        for (double t = 0; t < seconds && !idleIn(p, copy); t += 1.0 / 60) frames(1);
    }
};

TEST_F(PickupItemsTest, ACoinTouchedCountsVanishesAndGoesBackToItsPool) {
    PickablePoolingManager& p = the(pools().CoinsPickablePoolingManager.get());
    bool flagged = false;
    CoinLinks::setCoinCollected = [&] { flagged = true; };
    Object& copy = putOut(p, 0, 4);
    runUntilIdle(p, copy);

    CoinsManager& coins = the(CoinsManager::instance);
    EXPECT_EQ(coins.coinsCollected, 1);
    EXPECT_EQ(the(coins.coinsCollectedText.get()).text, "1");
    EXPECT_TRUE(flagged);
    EXPECT_TRUE(idleIn(p, copy));
    EXPECT_FALSE(copy.activeSelf());
    // The collider is switched off at the touch, which keeps the same item from being counted
    // twice before it is restored.
    EXPECT_FALSE(the(itemOf(copy).getComponent<SphereCollider>()).enabled());
}

TEST_F(PickupItemsTest, OnlyThePlayerTagCollects) {
    PickablePoolingManager& p = the(pools().CoinsPickablePoolingManager.get());
    // At 300 ahead the car cannot arrive within the three frames, so the stranger's box is the one
    // thing that overlaps the coin.
    Object& copy = putOut(p, 0, 300);
    Object& stranger = Object::create("Stranger", root);
    stranger.tag = "Police";
    stranger.addComponent<BoxCollider>(Vec3(4));
    stranger.transform.setPosition(copy.transform.position());
    frames(3);
    EXPECT_EQ(the(CoinsManager::instance).coinsCollected, 0);
    EXPECT_TRUE(copy.activeSelf());
}

TEST_F(PickupItemsTest, AMagnetPulledCoinIsRestoredOneSecondAfterItIsCollected) {
    PickablePoolingManager& p = the(pools().CoinsPickablePoolingManager.get());
    the(MagnetManager::instance).GiveMagnerPowers();
    // Two lanes over, within the 8 m magnet but clear of the car's body.
    Object& copy = putOut(p, 5.5f, 3);
    Object& item = itemOf(copy);
    Coin& coin = the(item.getComponent<Coin>());
    // The starting scale and place are noted before the pull begins, since the pull moves the item
    // itself and the later checks need the old values.
    const Vec3 scale0 = coin.startingScale;
    const Vec3 local0 = coin.startingPosition;
    frames(2);
    EXPECT_TRUE(Log::contains("<color=Yellow>COIN TRIGGERED: </color>Coin"));
    runUntilIdle(p, copy);
    ASSERT_TRUE(idleIn(p, copy));
    EXPECT_EQ(the(CoinsManager::instance).coinsCollected, 1);
    // The pull ends at collection, while the item's place, scale and collider wait for the delayed
    // restore.
    EXPECT_FALSE(coin.moveTowardsPlayer);
    EXPECT_NE(item.transform.localPosition(), local0);  // pulled away from its place

    // The two waits bracket the one-second delay: still off at 0.9 s, back on by 1.1 s.
    advance(0.9);
    EXPECT_FALSE(the(item.getComponent<SphereCollider>()).enabled());
    advance(0.2);
    EXPECT_TRUE(the(item.getComponent<SphereCollider>()).enabled());
    EXPECT_EQ(item.transform.localScale(), scale0);
    EXPECT_EQ(item.transform.localPosition(), local0);
}

TEST_F(PickupItemsTest, AFuelCanRefillsAndRaisesTheBarForTheNextCans) {
    PickablePoolingManager& p = the(pools().FuelPickablePoolingManager.get());
    FuelManager& fuel = the(FuelManager::instance);
    fuel.fuel = 50;
    Object& copy = putOut(p, 0, 4);
    runUntilIdle(p, copy);
    // 50 + 65 is capped at 100, and the threshold falls from 80 to 70. consumeFuel is off in this
    // fixture, so no drain blurs the figures.
    EXPECT_FLOAT_EQ(fuel.fuel, 100);
    EXPECT_FLOAT_EQ(fuel.minimumFuelAmountToSent, 70);
    advance(1.1);
    EXPECT_FLOAT_EQ(itemOf(copy).transform.localScale().x, 0.075f);
}

TEST_F(PickupItemsTest, ANitroBottleStartsTheBoost) {
    PickablePoolingManager& p = the(pools().NitroPickablePoolingManager.get());
    NitroManager& nitro = the(NitroManager::instance);
    // Starting from 3 makes the reset visible: the count drops to 0 when the boost starts, and the
    // surplus is not carried over.
    nitro.CollectedNitroBottles = 3;
    Object& copy = putOut(p, 0, 4);
    runUntilIdle(p, copy);
    EXPECT_TRUE(nitro.isNitro);
    EXPECT_EQ(nitro.CollectedNitroBottles, 0);
    EXPECT_EQ(the(nitro.NitroCountText.get()).text, "0/1");
}

TEST_F(PickupItemsTest, AMagnetSwitchesOnTheCarsVolume) {
    PickablePoolingManager& p = the(pools().MagnetPickablePoolingManager.get());
    Object& copy = putOut(p, 0, 4);
    runUntilIdle(p, copy);
    EXPECT_TRUE(the(MagnetManager::instance).isMagnet);
    EXPECT_TRUE(the(car().MagnetSphere.get()).activeSelf());
}

TEST_F(PickupItemsTest, AnItemWithoutAParentJoinsThePoolWhenCollected) {
    PickablePoolingManager& p = the(pools().CoinsPickablePoolingManager.get());
    const std::size_t idle = p.PoolDeActive.size();
    // With no parent to hand back, the item itself goes into the pool. It did not come from
    // PoolDeActive as putOut's copies do, so the idle list ends up one longer than before.
    Object& lone = Object::create("Coin");
    lone.tag = "Coin";
    lone.addComponent<SphereCollider>(1.f, true);
    lone.addComponent<Coin>();
    lone.transform.setPosition(Vec3(0, 0.6f, carZ() + 4));
    runUntilIdle(p, lone);
    EXPECT_TRUE(idleIn(p, lone));
    EXPECT_EQ(p.PoolDeActive.size(), idle + 1);
    EXPECT_FALSE(lone.activeSelf());
}

TEST_F(PickupItemsTest, TheCollectorTakesBackWhatTheCarPassed) {
    PickablePoolingManager& p = the(pools().NitroPickablePoolingManager.get());
    // Another lane, just behind the car: the car never touches it.
    Object& copy = putOut(p, -5.5f, -24);
    advance(1.5);
    EXPECT_TRUE(idleIn(p, copy));
    // The bottle went back without starting a boost, so it was recycled and not collected.
    EXPECT_FALSE(the(NitroManager::instance).isNitro);
}

TEST_F(PickupItemsTest, TheCollectorNeverTakesTheCarsMagnetVolume) {
    // The magnet has to be on first, because its sphere is inactive otherwise.
    the(MagnetManager::instance).GiveMagnerPowers();
    Object& collector = the(root->find("PoolCollector"));
    frames(1);
    // Bring the collector onto the car for one step, before its follower moves it back.
    collector.transform.setPosition(car().transform().position());
    // The handler is called directly with the sphere's collider, so the result does not hang on a
    // physics step noticing the overlap.
    the(collector.getComponent<PoolCollector>()).onTriggerEnter(the(the(car().MagnetSphere.get()).getComponent<SphereCollider>()));
    // The checks look at the whole car because the pools take back an item's parent, so treating
    // the sphere as an item could switch off and pool the car.
    EXPECT_TRUE(carObject->activeSelf());
    EXPECT_FALSE(idleIn(the(pools().MagnetPickablePoolingManager.get()), *carObject));
}

}  // namespace
}  // namespace lr::test
