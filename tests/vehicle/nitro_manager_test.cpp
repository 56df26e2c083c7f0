// The nitro power: start-up, the boost and its effects, overlapping boosts, the
// transformations' borrowed nitro, the countdown bar.
#include "vehicle/pickup_fixture.h"

#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "presentation/left_right_move.h"

#include <gtest/gtest.h>

namespace lr::test {
namespace {

class NitroManagerTest : public PickupTest {
protected:
    void SetUp() override {
        buildScene();
        quietPools();
    }
    NitroManager& nitro() const { return the(NitroManager::instance); }
    VehicleController& vehicle() const { return the(VehicleController::activePlayerVehicle()); }
    Light& sun() const { return the(nitro().DirectionalLight.get()); }
    float cameraDistance() const { return the(nitro().cameraScript.get()).followDistance; }
    // True only while the car's particles and the camera's are both on, so a false result says
    // that at least one is off, not that both are.
    bool boostShown() const {
        return the(car().NitroParticles.get()).gameObject().activeSelf() &&
               the(nitro().CameraNitroParticle.get()).activeSelf();
    }
    // Needs the recorded normal speed, so call it only after the first second of a test; until
    // then orignalSpeed is 0 and the top speed check has nothing to compare with.
    void expectNormal() const {
        EXPECT_FALSE(nitro().isNitro);
        EXPECT_FLOAT_EQ(vehicle().topSpeed(), nitro().orignalSpeed);
        EXPECT_FALSE(boostShown());
        EXPECT_FLOAT_EQ(sun().intensity, 1);
        EXPECT_EQ(sun().color.b, nitro().DirectionalLightWhiteColor.b);
    }
};

// The manager starts with orignalSpeed at 0 and fills it in from the vehicle about a second later,
// deriving nitroSpeed as that speed plus nitroBoost. The other tests therefore advance 1.1 s
// before they apply a boost.
TEST_F(NitroManagerTest, TheNormalSpeedIsRecordedOneSecondIn) {
    EXPECT_FLOAT_EQ(nitro().orignalSpeed, 0);
    EXPECT_FALSE(the(nitro().CameraNitroParticle.get()).activeSelf());
    EXPECT_EQ(the(nitro().NitroCountText.get()).text, "0/1");
    advance(1.1);
    EXPECT_FLOAT_EQ(nitro().orignalSpeed, vehicle().topSpeed());
    EXPECT_FLOAT_EQ(nitro().nitroSpeed, vehicle().topSpeed() + nitro().nitroBoost);
    EXPECT_FLOAT_EQ(nitro().transform().localScale().x, 0);
}

TEST_F(NitroManagerTest, ABoostRaisesTheTopSpeedAndShowsItsEffectsUntilItEnds) {
    advance(1.1);
    TrafficPool& traffic = the(nitro().trafficPooling.get());
    traffic.setEnabled(true);  // as in play: a pool that is off makes no extra traffic
    nitro().nitroTime = 3;
    nitro().ApplyNitro();
    EXPECT_TRUE(Log::contains("Apply Nitro Called"));
    EXPECT_TRUE(nitro().isNitro);
    EXPECT_FLOAT_EQ(vehicle().topSpeed(), nitro().nitroSpeed);
    EXPECT_TRUE(boostShown());
    EXPECT_FLOAT_EQ(sun().intensity, 2);
    EXPECT_EQ(sun().color.b, nitro().DirectionalLightBlueColor.b);
    EXPECT_TRUE(the(car().carVibration.get()).enabled());
    EXPECT_GT(traffic.activeExtraCount(), 0u);
    // The camera distance is read 0.6 s after the boost starts, and again 0.6 s after it ends, to
    // give it time to arrive; the speed, light and particles are checked at once.
    advance(0.6);
    EXPECT_FLOAT_EQ(cameraDistance(), 12);

    // 0.6 s and 2.5 s make 3.1 s, just past the 3 s boost.
    advance(2.5);
    expectNormal();
    EXPECT_FALSE(the(car().carVibration.get()).enabled());
    EXPECT_EQ(nitro().NitroUsed, 1);
    advance(0.6);
    EXPECT_FLOAT_EQ(cameraDistance(), 10);
}

// Each call runs a timer of its own: the first from 0 to 5 s, the second from 2 to 7 s. The first
// to finish ends the boost for both, and each adds to NitroUsed as it runs out, so the count is 1
// at 5.1 s and 2 at 7.1 s.
TEST_F(NitroManagerTest, TwoBoostsInARowEndAtTheFirstTimerAndCountTwice) {
    advance(1.1);
    nitro().nitroTime = 5;
    nitro().ApplyNitro();
    advance(2);
    nitro().ApplyNitro();
    advance(3.1);  // the first timer has run out, the second has 2 s left
    expectNormal();
    EXPECT_EQ(nitro().NitroUsed, 1);
    advance(2);
    EXPECT_EQ(nitro().NitroUsed, 2);
}

TEST_F(NitroManagerTest, ARamsFiveBorrowedNitrosCountFiveUsesWithoutTheBoost) {
    advance(1.1);
    nitro().nitroTime = 2;
    // Stops the test here if the hook was not set, before the loop calls it.
    ASSERT_TRUE(PlayerCarLinks::applyNitroNoNitroEffect);
    for (int i = 0; i < 5; ++i) PlayerCarLinks::applyNitroNoNitroEffect();
    // isNitro is set although the top speed stays normal, so the flag alone does not tell that the
    // car is boosted. All five timers start together and have run out by 2.1 s, which gives five
    // uses.
    EXPECT_TRUE(nitro().isNitro);
    EXPECT_FLOAT_EQ(vehicle().topSpeed(), nitro().orignalSpeed);
    EXPECT_FALSE(boostShown());
    advance(2.1);
    EXPECT_FALSE(nitro().isNitro);
    EXPECT_EQ(nitro().NitroUsed, 5);
}

TEST_F(NitroManagerTest, TheBarRunsForItsOwnDurationWhateverTheBoostLasts) {
    advance(1.1);
    nitro().nitroTime = 1;
    nitro().duration = 3;
    nitro().ApplyNitro();
    UiImage& bar = the(nitro().fillImage.get());
    EXPECT_TRUE(bar.gameObject().activeSelf());
    EXPECT_TRUE(Log::contains("StartTime is "));
    advance(1.5);
    EXPECT_FALSE(nitro().isNitro);
    EXPECT_TRUE(bar.gameObject().activeSelf());
    // Halfway through the bar's 3 s, half is filled, though the 1 s boost is long over. The
    // tolerance of 0.03 is 0.09 s of bar time, a few frames.
    EXPECT_NEAR(bar.fillAmount(), 0.5f, 0.03f);
    advance(1.6);
    EXPECT_FALSE(bar.gameObject().activeSelf());
    EXPECT_FALSE(the(nitro().fillBackGround.get()).activeSelf());
    // At 3.1 s the bar and its background are hidden and the fill is back at 1, full for the next
    // use.
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1);
}

}  // namespace
}  // namespace lr::test
