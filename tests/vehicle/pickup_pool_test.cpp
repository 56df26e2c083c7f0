// The pools: the three-sweep placing pass, the sending cycle and its timer, returns.
#include "vehicle/pickup_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace lr::test {
namespace {

// Drives the pickup pool directly and reads its two lists, PoolDeActive for idle copies and
// PoolActive for placed ones. lonePool builds a road, a car and one pool, then runs a frame so the
// pool is full before a test calls SendObject. A pass moves copies from the idle list to the
// active one, and AddObjectToDeactivatedPool moves them back. The tests follow that loop through
// its order, leftovers, timer, a missing car and a send that comes before the fill.
class PickupPoolTest : public PickupTest {
protected:
    /// A lone pool of n coin copies beside the car (no scene pools), filled.
    PickablePoolingManager& lonePool(int n, float distance = 100) {
        {
            // The fields must be set before the frame below, because that frame fills the pool
            // with PoolingObjectFrequency copies.
            ConstructionScope scope;
            root = &Object::create("Road");
            carObject = &makePlayerCar(root);
            auto& p = Object::create("Pool", root).addComponent<PickablePoolingManager>();
            p.PoolingObject = pickup_templates::makeCoinCopy;
            p.PoolingObjectFrequency = n;
            p.DistanceToPlayer = distance;
            p.NextTimeToSendObject = 3;
            p.yPosition = 0.6f;
            pool = &p;
        }
        frames(1);
        return *pool;
    }
    // Borrowed from the object under root: once root is destroyed, leave it alone until lonePool
    // sets it again.
    PickablePoolingManager* pool = nullptr;
};

TEST_F(PickupPoolTest, EightIdleCopiesPlaceSevenThirtyMetresApartAndTheEighthWaits) {
    PickablePoolingManager& p = lonePool(8, 100);
    ASSERT_EQ(p.PoolDeActive.size(), 8u);
    std::vector<Object*> made;
    // The creation order is saved now, because the pass takes entries out of the idle list and
    // shifts the indices.
    for (const auto& w : p.PoolDeActive) made.push_back(w.get());

    const float z0 = carZ();
    p.SendObject();

    ASSERT_EQ(p.PoolActive.size(), 7u);
    ASSERT_EQ(p.PoolDeActive.size(), 1u);
    // Sweeps take indices 0, 2, 4, 6, then 1, 5, then 3: copy 7 is the one left.
    const int order[] = {0, 2, 4, 6, 1, 5, 3};
    for (std::size_t k = 0; k < 7; ++k) {
        Object* c = p.PoolActive[k].get();
        EXPECT_EQ(c, made[static_cast<std::size_t>(order[k])]) << k;
        EXPECT_TRUE(c->activeSelf());
        const Vec3 at = c->transform.position();
        // The car distance plus 30 m per placed copy: the first lands at 100 + 30 = 130 m ahead,
        // the seventh at 100 + 210 = 310 m.
        EXPECT_NEAR(at.z - z0, 100 + 30.f * static_cast<float>(k + 1), 1e-3) << k;
        EXPECT_FLOAT_EQ(at.y, 0.6f);
        EXPECT_TRUE(std::find(p.possibleXMovements.begin(), p.possibleXMovements.end(), at.x) !=
                    p.possibleXMovements.end());
    }
    EXPECT_TRUE(p.PoolDeActive.front().is(made[7]));
    EXPECT_FALSE(made[7]->activeSelf());
}

// Each sweep takes every other idle copy starting with the first, so an odd count loses its larger
// half. With 17 idle the sweeps take 9, 4 and 2: 15 are placed and 2 stay, the whole part of 17 /
// 8.
TEST_F(PickupPoolTest, APassLeavesAnEighthOfTheIdleCopies) {
    struct Case {
        int idle;
        std::size_t placed;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 7}, Case{9, 8}, Case{16, 14}, Case{17, 15}}) {
        PickablePoolingManager& p = lonePool(c.idle);
        p.SendObject();
        EXPECT_EQ(p.PoolActive.size(), c.placed) << c.idle;
        EXPECT_EQ(p.PoolDeActive.size(), static_cast<std::size_t>(c.idle) - c.placed) << c.idle;
        root->destroy();
        frames(1);
    }
}

TEST_F(PickupPoolTest, TheCycleTicksEveryIntervalUntilItIsCleared) {
    PickablePoolingManager& p = lonePool(8);
    p.SendObject();
    EXPECT_EQ(p.PoolActive.size(), 7u);
    // Hand five back; the next tick, 3 s later, places all six idle.
    for (int i = 0; i < 5; ++i) p.AddObjectToDeactivatedPool(p.PoolActive.front().get());
    advance(2.9);
    EXPECT_EQ(p.PoolDeActive.size(), 6u);
    advance(0.2);
    EXPECT_EQ(p.PoolDeActive.size(), 0u);
    EXPECT_FLOAT_EQ(p.transform().localScale().x, 1);  // the timer leaves the pool's scale alone

    // With the flag cleared, the tick due about 6 s after the send must place nothing and leave no
    // timer pending; 3.1 + 3.1 = 6.2 s is past it.
    p.isCycle = false;
    p.AddObjectToDeactivatedPool(p.PoolActive.front().get());
    advance(3.1);
    EXPECT_EQ(p.PoolDeActive.size(), 1u);
    EXPECT_FALSE(p.cyclePending());
}

// With no car to measure from, the pass still activates the copies but skips the move, so the
// position set by hand must survive.
TEST_F(PickupPoolTest, WithoutTheCarAPassReactivatesCopiesWhereTheyWere) {
    PickablePoolingManager& p = lonePool(2);
    Object* first = p.PoolDeActive.front().get();
    first->transform.setPosition(Vec3(1, 2, 3));
    carObject->destroy();
    frames(1);
    ASSERT_EQ(PlayerCar::instance, nullptr);
    p.SendObject();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform.position(), Vec3(1, 2, 3));
}

TEST_F(PickupPoolTest, ReturningKeepsOneEntryAndTakesInStrangers) {
    PickablePoolingManager& p = lonePool(2);
    p.SendObject();
    Object* c = p.PoolActive.front().get();
    p.AddObjectToDeactivatedPool(c);
    // Returning a copy that is already idle must not list it twice, or a later pass could place
    // one object as two.
    p.AddObjectToDeactivatedPool(c);
    EXPECT_EQ(p.PoolActive.size(), 1u);
    EXPECT_EQ(p.PoolDeActive.size(), 1u);
    EXPECT_FALSE(c->activeSelf());

    Object& stranger = pickup_templates::makeCoinCopy(root);
    p.AddObjectToDeactivatedPool(&stranger);
    EXPECT_EQ(p.PoolDeActive.size(), 2u);
    EXPECT_FALSE(stranger.activeSelf());
    p.AddObjectToDeactivatedPool(nullptr);
    EXPECT_EQ(p.PoolDeActive.size(), 2u);
}

TEST_F(PickupPoolTest, ACoinSendBeforeThePoolFillsPlacesNothingUntilTheSecondTick) {
    {
        ConstructionScope scope;
        root = &Object::create("Road");
        carObject = &makePlayerCar(root);
        // The manager is made first, so its first frame runs before the pool's fill.
        auto& coins = Object::create("CoinsManager", root).addComponent<CoinsManager>();
        auto& p = Object::create("Pool", root).addComponent<PickablePoolingManager>();
        p.PoolingObject = pickup_templates::makeCoinCopy;
        p.PoolingObjectFrequency = 8;
        p.NextTimeToSendObject = 2;
        coins.CoinsPickablePoolingManager = &p;
        pool = &p;
    }
    frames(1);
    EXPECT_TRUE(pool->PoolActive.empty());
    EXPECT_EQ(pool->PoolDeActive.size(), 8u);
    // A send that finds no idle copies must still keep the cycle going: the tick at 2 s then
    // places 7 of the 8.
    advance(2.1);
    EXPECT_EQ(pool->PoolActive.size(), 7u);
}

}  // namespace
}  // namespace lr::test
