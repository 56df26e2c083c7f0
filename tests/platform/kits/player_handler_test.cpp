/*
 * Checks the record that a player's car keeps of its drive: distance, score, speed, high-speed
 * time, combos and the figures of the game modes. The tests put a PlayerHandler next to a
 * VehicleController on one object, let simulated time pass and compare the record with the car's
 * motion. They also follow the spawn notification to a listener and check the UI root the kit
 * creates. The game mode is static, so a test sets it before making its car and the fixture resets
 * it afterwards.
 */
#include "platform/kits/racing.h"

#include "platform/kits/vehicle.h"
#include "platform/ui/ui.h"
#include "support/world.h"

namespace lr {
namespace {

// Stands in for a dashboard: remembers the record the notification brought.
struct Listener final : Component {
    PlayerHandler* record = nullptr;
    int heard = 0;
    // Subscribes as soon as the component wakes, so a dashboard made before the car hears its
    // first spawn. The callback captures this; passing this again as the owner ties the
    // subscription to the component, so it can be dropped when the component is gone.
    void awake() override {
        PlayerHandler::playerSpawned().addListener(
            [this](PlayerHandler& r) {
                record = &r;
                ++heard;
            },
            this);
    }
};

class PlayerHandlerTest : public test::WorldTest {
protected:
    // Without the reset, the mode set by one test would carry over into the next one in the same
    // process.
    ~PlayerHandlerTest() override { RacingKit::gameMode = RacingKit::kModeOneWay; }
    // Starts the car at its top speed, so expected distances need no allowance for a run-up. The
    // vehicle member points at the latest car only; a test with two cars has to save the first
    // pointer before making the second.
    PlayerHandler& makeCar(float kmh) {
        Object& c = Object::create("PlayerCar");
        auto& v = c.addComponent<VehicleController>();
        v.setTopSpeed(kmh);
        v.setSpeed(kmh);
        vehicle = &v;
        return c.addComponent<PlayerHandler>();
    }
    VehicleController* vehicle = nullptr;
};

TEST_F(PlayerHandlerTest, SpawnedNotificationReachesListenersOnceEachSpawn) {
    auto& dash = Object::create("Dashboard").addComponent<Listener>();
    auto& rec = makeCar(100);
    EXPECT_EQ(dash.heard, 0);  // announced at the record's first frame, not before
    frames(1);
    EXPECT_EQ(dash.heard, 1);
    EXPECT_EQ(dash.record, &rec);
    frames(5);
    EXPECT_EQ(dash.heard, 1);
    rec.gameObject().setActive(false);  // a respawn
    // A respawn is announced during this call, with no frame in between, unlike the first spawn.
    rec.gameObject().setActive(true);
    EXPECT_EQ(dash.heard, 2);
    // A listener that is gone is dropped, not called.
    dash.gameObject().destroy();
    // The frame lets the destruction take effect before the next spawn is announced.
    frames(1);
    rec.gameObject().setActive(false);
    rec.gameObject().setActive(true);
    EXPECT_EQ(PlayerHandler::playerSpawned().listenerCount(), 0u);
}

TEST_F(PlayerHandlerTest, DistanceAndScoreGrowWithDrivingAndFasterWithSpeed) {
    auto& fast = makeCar(100);
    VehicleController* fastCar = vehicle;
    auto& slow = makeCar(50);
    slow.transform().setPosition(Vec3(3, 0, 0));
    frames(1);
    EXPECT_FLOAT_EQ(fast.distance(), 0);
    EXPECT_FLOAT_EQ(fast.score(), 0);
    advance(10.0);
    // The car starts at z = 0, so its z over 1000 is the distance driven: 100 km/h for 10 seconds
    // is about 0.278.
    const float km = fastCar->transform().position().z / 1000;
    EXPECT_NEAR(fast.distance(), km, 1e-4);
    EXPECT_NEAR(fast.distance(), 100 / 3.6f * 10 / 1000, 0.01);
    EXPECT_NEAR(fast.speed(), 100, 1e-2);
    EXPECT_NEAR(slow.distance(), fast.distance() / 2, 0.005);
    // Twice the road at twice the speed: more than twice the points.
    EXPECT_GT(fast.score(), 2.5f * slow.score());
    // At 100 km/h a unit of road earns 2 points, about 556 here. Double the road alone would give
    // only twice the slow car's score, so the factor of 2.5 above needs a higher rate per unit as
    // well.
    EXPECT_NEAR(fast.score(), km * 1000 * 2, 2);

    // Stopped (a trap, the run's end), nothing grows; driving backwards takes none away.
    const float score = fast.score();
    fastCar->rigidbody().setKinematic(true);
    advance(2.0);
    EXPECT_FLOAT_EQ(fast.score(), score);
    EXPECT_FLOAT_EQ(fast.speed(), 0);
    // Distance follows the car's position and stops at 0 behind the start, while the score is a
    // running sum and keeps what was earned.
    fastCar->transform().setPosition(Vec3(0, 0, -50));
    frames(2);
    EXPECT_FLOAT_EQ(fast.distance(), 0);
    EXPECT_FLOAT_EQ(fast.score(), score);
}

TEST_F(PlayerHandlerTest, HighSpeedStretchCountsAndEarnsCombos) {
    auto& rec = makeCar(130);
    rec.comboSeconds = 5;
    advance(11.0);
    EXPECT_NEAR(rec.highSpeed(), 11, 0.05);
    // One combo for each full 5 seconds: 11 seconds make two, and the last second is not enough
    // for a third.
    EXPECT_EQ(rec.combo(), 2);
    // With the controller off nothing holds the speed up, and the strong drag ends the fast
    // stretch, which clears both its time and its combos.
    vehicle->setEnabled(false);
    vehicle->rigidbody().setDrag(10);
    advance(1.0);
    EXPECT_FLOAT_EQ(rec.highSpeed(), 0);
    EXPECT_EQ(rec.combo(), 0);
}

TEST_F(PlayerHandlerTest, KitModesDriveTheirFigures) {
    {
        RacingKit::gameMode = RacingKit::kModeTimeAttack;
        auto& rec = makeCar(80);
        rec.timeLimit = 3;
        advance(1.0);
        EXPECT_NEAR(rec.timeLeft(), 2, 0.05);
        // Six seconds have now passed against a limit of three; the time left stops at 0 and does
        // not go negative.
        advance(5.0);
        EXPECT_FLOAT_EQ(rec.timeLeft(), 0);
        rec.gameObject().destroy();
    }
    {
        RacingKit::gameMode = RacingKit::kModeBomb;
        auto& rec = makeCar(40);
        advance(1.0);
        EXPECT_FALSE(rec.bombTriggered());  // never fast enough to arm it
        EXPECT_FLOAT_EQ(rec.bombHealth(), 100);
        vehicle->setTopSpeed(80);
        vehicle->setSpeed(80);
        frames(2);
        EXPECT_TRUE(rec.bombTriggered());
        // Once armed, the bomb stays armed at low speed, and the same 40 km/h that did no harm
        // before now costs bombDamagePerSecond each second.
        vehicle->setTopSpeed(40);
        vehicle->setSpeed(40);
        advance(1.0);
        EXPECT_NEAR(rec.bombHealth(), 100 - rec.bombDamagePerSecond, 1);
        advance(10.0);
        EXPECT_FLOAT_EQ(rec.bombHealth(), 0);
        rec.gameObject().destroy();
    }
    {
        RacingKit::gameMode = RacingKit::kModeTwoWay;
        auto& rec = makeCar(80);
        rec.transform().setPosition(Vec3(-6, 0, 0));
        advance(1.0);
        EXPECT_NEAR(rec.oppositeDirection(), 1, 0.05);
        // Only x changes, so the car switches sides without a jump along the road. The count goes
        // back to 0 and is not merely paused.
        rec.transform().setPosition(Vec3(3, 0, rec.transform().position().z));
        frames(2);
        EXPECT_FLOAT_EQ(rec.oppositeDirection(), 0);
    }
}

TEST_F(PlayerHandlerTest, ScreenRootIsAUiRootOverTheScreen) {
    UiRoot& root = RacingKit::createScreenRoot();
    EXPECT_EQ(root.gameObject().name, "RacingGameCanvas");
    EXPECT_TRUE(root.drawEnabled);
    const UiRect* rect = root.getComponent<UiRect>();
    ASSERT_NE(rect, nullptr);
    // The z and w parts of the rectangle hold its width and height.
    const Vec4 r = rect->screenRect();
    EXPECT_FLOAT_EQ(r.z, kRefWidth);
    EXPECT_FLOAT_EQ(r.w, Screen::refHeight());
}

}  // namespace
}  // namespace lr
