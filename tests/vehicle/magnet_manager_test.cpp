// The magnet power: on at once, off after its time; each call ends on its own timer.
#include "vehicle/pickup_fixture.h"

#include <gtest/gtest.h>

namespace lr::test {
namespace {

class MagnetManagerTest : public PickupTest {
protected:
    void SetUp() override {
        buildScene();
        quietPools();
    }
    bool magnetOn() const {
        return the(car().MagnetSphere.get()).activeSelf() && the(car().MagnetParticles.get()).gameObject().activeSelf();
    }
};

TEST_F(MagnetManagerTest, TheMagnetLastsItsTimeAndASecondOneIsCutShortByTheFirst) {
    MagnetManager& m = the(MagnetManager::instance);
    EXPECT_FALSE(m.isMagnet);
    EXPECT_FALSE(the(car().MagnetSphere.get()).activeSelf());
    m.magnetTime = 8;
    m.GiveMagnerPowers();
    EXPECT_TRUE(m.isMagnet);
    EXPECT_TRUE(magnetOn());
    advance(4);
    m.GiveMagnerPowers();
    advance(3.9);
    EXPECT_TRUE(magnetOn());
    advance(0.2);  // 8 s after the first
    EXPECT_FALSE(the(car().MagnetSphere.get()).activeSelf());
    EXPECT_TRUE(m.isMagnet);  // never cleared
}

TEST_F(MagnetManagerTest, ThePermanentMagnetHasNoEnd) {
    MagnetManager& m = the(MagnetManager::instance);
    m.magnetTime = 1;
    m.GiveMagnerPowersPermanent();
    advance(5);
    EXPECT_TRUE(magnetOn());
}

}  // namespace
}  // namespace lr::test
