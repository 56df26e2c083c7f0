// Ramps on the real car: the warning sign for 1 s, then a ramp in a lane ahead, and the
// jump at every contact.
#include "hazards/train_world.h"

#include <algorithm>
#include <vector>

namespace lr::test {
namespace {

// Tests ramps in two ways: through the manager, whose send shows a sign and places the ramp about
// 1 s later, and with a ramp built directly and moved onto the car. The second way skips the
// manager's delay and random lane, so the test decides when contact begins.
class RampTest : public TrainWorld {
protected:
    Object& sign() { return mustHave(ramps().RampsWarningSign.get(), "RampsWarningSign"); }
    std::vector<Object*> placed() { return engine.findAll("Ramp"); }
};

TEST_F(RampTest, TheSignShowsForOneSecondThenARampIsPlacedAheadInTheDrawnLane) {
    ASSERT_FALSE(sign().activeSelf());
    ramps().SendRamp();
    EXPECT_TRUE(sign().activeSelf());
    advance(0.9);
    EXPECT_TRUE(sign().activeSelf());
    EXPECT_TRUE(placed().empty());
    // Taken at 0.9 s, a little before the ramp is placed; the 5 m tolerance below covers the road
    // driven in between.
    const float zAtOneSecond = carZ();
    advance(0.15);
    EXPECT_FALSE(sign().activeSelf());
    ASSERT_EQ(placed().size(), 1u);
    const Vec3 at = placed().front()->transform.position();
    EXPECT_FLOAT_EQ(at.x, static_cast<float>(ramps().possibleXMovements[static_cast<std::size_t>(ramps().SpawnLane)]));
    EXPECT_NEAR(at.z, zAtOneSecond + ramps().DistanceToPlayer, 5);
    EXPECT_TRUE(sign().transform.localScale() == Vec3(1)) << "the timer's scale is the manager's, not the sign's";
}

TEST_F(RampTest, TheCarJumpsAtEveryContactAndTheRampStays) {
    Object& ramp = makeRamp(nullptr);
    // Starts clear of the car, so that the later move onto it is a new contact.
    ramp.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 40));
    frames(2);
    ramp.transform.setPosition(carObject->transform.position());
    advance(0.3);
    EXPECT_GT(carObject->transform.localPosition().y, 1) << "up into the jump";
    advance(1.0);
    EXPECT_NEAR(carObject->transform.localPosition().y, 0, 1e-3) << "landed";

    // Back into the same ramp: a second jump.
    ramp.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 40));
    // Two frames apart end the first contact, so the next move begins another.
    frames(2);
    ramp.transform.setPosition(carObject->transform.position());
    advance(0.3);
    EXPECT_GT(carObject->transform.localPosition().y, 1);
    advance(30);
    EXPECT_EQ(placed().size(), 1u) << "ramps are never removed";
}

}  // namespace
}  // namespace lr::test
