// The run's coin count: collecting, crash losses that stop at 0, the 32-bit top.
#include "vehicle/pickup_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace lr::test {
namespace {

// Sets the coin count directly, calls the manager's collect or drop, and checks both the number
// and the label that shows it. SetUp builds the scene first, because the manager and the car are
// looked up in it.
class CoinsManagerTest : public PickupTest {
protected:
    void SetUp() override {
        buildScene();
        quietPools();
    }
};

TEST_F(CoinsManagerTest, ACrashTakesCoinsAwayButNeverBelowZero) {
    CoinsManager& coins = the(CoinsManager::instance);
    struct Case {
        int have, dropped, left;
    };
    // 3 - 10 stops at 0 rather than -7, and a negative loss of -5 must not add coins, so 7 stays
    // 7. In the last case a plain subtraction would overflow the int.
    for (const Case c : {Case{25, 10, 15}, Case{10, 10, 0}, Case{3, 10, 0}, Case{0, 10, 0}, Case{7, -5, 7},
                         Case{std::numeric_limits<int>::min() + 1, 10, 0}}) {
        coins.coinsCollected = c.have;
        coins.CoinsDroppedPerCrash = c.dropped;
        coins.DropCoins();
        EXPECT_EQ(coins.coinsCollected, c.left) << c.have << " - " << c.dropped;
        EXPECT_EQ(the(coins.coinsCollectedText.get()).text, std::to_string(c.left));
    }
}

TEST_F(CoinsManagerTest, ACrashReplaysTheCoinDropEffect) {
    Effect& fx = the(car().CoinDropppingParticles.get());
    fx.gameObject().setActive(true);
    // Runs the effect past time 0 first; otherwise the zero checked at the end would not prove a
    // restart.
    advance(0.3);
    ASSERT_GT(fx.time(), 0.f);
    the(CoinsManager::instance).DropCoins();
    EXPECT_TRUE(fx.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(fx.time(), 0);
}

TEST_F(CoinsManagerTest, TheCountSaturatesAtTheTop) {
    CoinsManager& coins = the(CoinsManager::instance);
    // One below the top: the first coin reaches the maximum, and the second must stay there
    // instead of wrapping to a negative count.
    coins.coinsCollected = std::numeric_limits<int>::max() - 1;
    coins.CollectCoin();
    coins.CollectCoin();
    EXPECT_EQ(coins.coinsCollected, std::numeric_limits<int>::max());
    EXPECT_EQ(the(coins.coinsCollectedText.get()).text, std::to_string(std::numeric_limits<int>::max()));
}

}  // namespace
}  // namespace lr::test
