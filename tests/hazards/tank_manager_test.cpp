// The tank power on the real car: placing the pickup, taking it, its end timer (two
// pickups, a transformation in between), the permanent tank, firing and the bullets.
#include "hazards/tank_manager.h"

#include "hazards/bullet.h"
#include "hazards/tank.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "run/level_manager.h"
#include "scenes/gameplay_hazards.h"
#include "scenes/gameplay_player_car.h"
#include "shell/flow_world.h"
#include "support/world.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <string>

namespace lr::test {
namespace {

// Turns a missing component into an exception, which GoogleTest reports as a failure of this one
// test; a null dereference would take the whole run down.
template <class T>
T& must(T* p) {
    if (!p) throw std::runtime_error("a component the test needs is missing");
    return *p;
}

// Builds only the player car and a tank manager, with no scene behind them. The two factories
// count what they make, so a test can read how many shots the manager fired without searching for
// bullets that may already be gone.
class TankTest : public WorldTest {
protected:
    TankTest() {
        // The level is static and firing depends on it, so it is set high enough for shots here
        // and put back to 1 in the destructor for the tests that follow.
        LevelManager::CurrentLevel = 5;
        ConstructionScope scope;
        carObject = &makePlayerCar(nullptr);
        Object& tankObject = Object::create("TankManager");
        tanks = &tankObject.addComponent<TankManager>();
        tanks->Tank = [this](Object* parent) -> Object& {
            ++pickupsMade;
            return makeTankPickup(parent);
        };
        tanks->Bullet = [this](Object* parent) -> Object& {
            ++shots;
            return makeTankBullet(parent);
        };
        tanks->FireRate = 2;
    }
    ~TankTest() override { LevelManager::CurrentLevel = 1; }

    PlayerCar& car() { return must(PlayerCar::instance); }
    // False both for an object that has been destroyed and for one switched off. It reads the
    // object's own flag, so an inactive parent does not count.
    static bool shown(const Weak<Object>& o) {
        const Object* p = o.get();
        return p != nullptr && p->activeSelf();
    }
    // Counts log lines, not occurrences, over the whole log: the number only grows as a test goes
    // on, which is how the timer tests tell one ending from two.
    static int linesWith(std::string_view text) {
        const auto lines = Log::lastLines(Log::count());
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    Object* carObject = nullptr;
    TankManager* tanks = nullptr;
    int pickupsMade = 0;
    int shots = 0;
};

TEST_F(TankTest, APickupIsPlacedInARandomLaneAheadAndGoesAfterTenSecondsUntouched) {
    frames(1);
    carObject->transform.setPosition({0, 0, 100});
    std::vector<int> lanesSeen(5, 0);
    // Forty draws make a lane missed by chance very unlikely: with an even draw over five lanes,
    // about 5 * 0.8^40, or 0.07 %.
    for (int i = 0; i < 40; ++i) {
        tanks->SendTank();
        ASSERT_GE(tanks->SpawnLane, 0);
        ASSERT_LT(tanks->SpawnLane, 5);
        ++lanesSeen[static_cast<std::size_t>(tanks->SpawnLane)];
    }
    EXPECT_TRUE(std::all_of(lanesSeen.begin(), lanesSeen.end(), [](int n) { return n > 0; }));

    tanks->SendTank();
    std::vector<Object*> copies = engine.findAll("TankPickup");
    ASSERT_FALSE(copies.empty());
    // SpawnLane describes the latest pickup only, so the newest copy, last in the list, is the one
    // compared with it. With the car at z 100 the expected 150 means 50 ahead.
    Weak<Object> last = copies.back();
    const Vec3 at = live(last).transform.position();
    EXPECT_FLOAT_EQ(at.x, static_cast<float>(tanks->possibleXMovements[static_cast<std::size_t>(tanks->SpawnLane)]));
    EXPECT_FLOAT_EQ(at.y, 0);
    EXPECT_FLOAT_EQ(at.z, 150);
    // Keep the car out of the pickup's way while its time runs out.
    carObject->setActive(false);
    // 9.8 s and then 10.1 s bracket the ten-second life.
    advance(9.8);
    EXPECT_TRUE(last.get() != nullptr);
    advance(0.3);
    EXPECT_FALSE(last.get() != nullptr) << "an untouched pickup leaves after 10 s";
}

TEST_F(TankTest, DrivingIntoThePickupTurnsTheCarIntoATankOnce) {
    frames(1);
    ASSERT_FALSE(tanks->canShoot);
    Object& pickup = makeTankPickup(nullptr);
    // The pickup first waits 8 ahead for two frames, because it must arm itself (canTriiger)
    // before a touch counts; only then is it moved onto the car.
    pickup.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 8));
    frames(2);
    ASSERT_TRUE(must(pickup.getComponent<Tank>()).canTriiger);
    pickup.transform.setPosition(carObject->transform.position());
    frames(2);
    EXPECT_TRUE(tanks->canShoot);
    EXPECT_FALSE(must(pickup.getComponent<Tank>()).canTriiger);
    EXPECT_EQ(pickup.transform.localScale(), Vec3(0));
    EXPECT_TRUE(shown(car().TankBody));
    EXPECT_FALSE(shown(car().PlayerCarTyres));

    // A second overlap of the same copy (the car leaving and coming back) does nothing.
    tanks->DisableTankNow();
    pickup.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 30));
    frames(2);
    pickup.transform.setPosition(carObject->transform.position());
    frames(2);
    EXPECT_FALSE(tanks->canShoot);
}

TEST_F(TankTest, TwoPickupsStartTwoTimersAndTheFirstEndsThePowerForBoth) {
    frames(1);
    // The timers start at 0 and 5 s and do not extend each other. At 9.9 s the power is still on,
    // at 10.1 s the first timer has ended it, and at 15.1 s the second has run out too and logged
    // its own line.
    tanks->GiveTankPower();
    advance(5);
    tanks->GiveTankPower();
    advance(4.9);
    EXPECT_TRUE(tanks->canShoot);
    advance(0.2);
    EXPECT_FALSE(tanks->canShoot) << "the first timer ends the power";
    EXPECT_FALSE(shown(car().TankBody));
    EXPECT_TRUE(shown(car().PlayerCarTyres));
    EXPECT_EQ(linesWith("Tank Disabled"), 1);
    advance(5);
    EXPECT_EQ(linesWith("Tank Disabled"), 2) << "the second timer still runs out";
}

TEST_F(TankTest, ATransformationEndsTheTankAtOnceButItsTimerStillRestoresTheCar) {
    frames(1);
    tanks->GiveTankPower();
    advance(3);
    // The transformation is given 20 s so that it is still running when the tank's timer ends: 3 +
    // 7.2 = 10.2 s after the pickup.
    car().FireTruck(20);
    EXPECT_FALSE(tanks->canShoot);
    EXPECT_FALSE(shown(car().TankBody));
    EXPECT_FALSE(shown(car().PlayerCarTyres)) << "the car is left as it is";
    EXPECT_TRUE(Log::contains("OnlyDisableTankNow Called"));
    EXPECT_EQ(linesWith("Tank Disabled"), 0);
    advance(7.2);
    EXPECT_EQ(linesWith("Tank Disabled"), 1);
    EXPECT_TRUE(shown(car().PlayerCarTyres)) << "the pending timer restores the car mid-transformation";
}

TEST_F(TankTest, ThePermanentTankSwapsTheBodyAfterASecondAndHasNoEnd) {
    frames(1);
    // The power is given again at every 0.02 s step, 0.6 s in all. The car body must still vanish
    // by 1.1 s, so the repeated calls may not restart the one-second delay: counted from the last
    // call it would end near 1.6 s.
    for (int i = 0; i < 30; ++i) {
        tanks->GivePermanentTank();
        engine.tick(0.02);
    }
    EXPECT_TRUE(tanks->canShoot);
    EXPECT_TRUE(shown(car().TankBody));
    EXPECT_TRUE(shown(car().PlayerCarTyres)) << "0.6 s in, the car body is still there";
    advance(0.5);
    EXPECT_FALSE(shown(car().PlayerCarTyres));
    // Well beyond the ten seconds of an ordinary pickup, and no timer may have logged an end.
    advance(15);
    EXPECT_TRUE(tanks->canShoot);
    EXPECT_EQ(linesWith("Tank Disabled"), 0);
}

TEST_F(TankTest, FiringFollowsTheRateOnGameTimeAndOnlyFromLevelTwo) {
    struct Case {
        int level;
        float rate;
        int shots;  // over 2.1 s of power, one pause of 5 s real time included
    };
    frames(1);
    // At rate 2 the shots fall at 0, 0.5, 1, 1.5 and 2 s, five within 2.1 s. Levels below 2 give
    // none, and a rate of zero or less gives a single shot.
    for (const Case c : {Case{5, 2, 5}, Case{2, 2, 5}, Case{1, 2, 0}, Case{0, 2, 0}, Case{5, 0, 1}, Case{5, -3, 1}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " rate " << c.rate);
        LevelManager::CurrentLevel = c.level;
        tanks->FireRate = c.rate;
        // Clears the deadline left by the case before, which could otherwise hold back this case's
        // first shot.
        tanks->NextTimeToFire = 0;
        shots = 0;
        tanks->canShoot = true;
        advance(1.0);
        // With the time scale at 0 game time stands still while five seconds pass. A deadline kept
        // on real time would let an extra shot through after the pause.
        Time::setTimeScale(0);
        advance(5);
        Time::setTimeScale(1);
        advance(1.1);
        tanks->canShoot = false;
        EXPECT_EQ(shots, c.shots);
        advance(1);
        EXPECT_EQ(shots, c.shots) << "no shot once the power is off";
    }
}

TEST_F(TankTest, AShotLeavesTheMuzzleWithTheTurretKickAndTheFlash) {
    frames(1);
    tanks->GiveTankPower();
    tanks->canShoot = false;  // this shot only, not the firing loop's
    const Vec3 muzzle = live(car().TankBulletPosition).transform.position();
    tanks->Shoot();
    std::vector<Object*> bullets = engine.findAll("Bullet");
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_NEAR(bullets[0]->transform.position().z, muzzle.z, 1e-3);
    EXPECT_EQ(bullets[0]->tag, "Bullet");
    EXPECT_TRUE(live(car().BulletShootParticles).gameObject().activeSelf());
    // Read before any frame has moved the turret. The shake must bring it back to this very point,
    // or the kicks would add up from shot to shot.
    const Vec3 rest = live(car().TankBaseModel).transform.localPosition();
    frames(3);
    EXPECT_NE(live(car().TankBaseModel).transform.localPosition(), rest) << "the turret shakes";
    advance(0.3);
    EXPECT_NEAR(glm::length(live(car().TankBaseModel).transform.localPosition() - rest), 0, 1e-4);
}

class BulletTest : public WorldTest {};

TEST_F(BulletTest, ABulletFliesStraightAheadAndDiesAtItsFirstSolidContactOrAfterSixSeconds) {
    Object& shot = makeTankBullet(nullptr);
    shot.transform.setPosition({3, 1.1f, 0});
    // The bullet destroys itself, so its end is read through the weak handle; the plain reference
    // may be used only while the bullet lives.
    Weak<Object> handle = &shot;
    engine.tick(0.1);  // five steps
    const Vec3 p = shot.transform.position();
    // Five steps of 0.02 s at 60 units a second make 6 units, or 1.2 a step.
    EXPECT_NEAR(p.z, 5 * 0.02f * 60, 1e-3);
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 1.1f);

    // A disarmed rear trigger (an airborne car's) is only a volume: the bullet flies on.
    Object& volume = Object::create("BackCollision");
    volume.addComponent<BoxCollider>(Vec3(2, 2, 1), true);
    volume.transform.setPosition({3, 1.1f, 12});
    advance(0.5);
    EXPECT_TRUE(handle.get() != nullptr);
    EXPECT_GT(shot.transform.position().z, 14);

    // A solid body ends it at once.
    Object& traffic = Object::create("TrafficCar");
    traffic.addComponent<BoxCollider>(Vec3(1.8f, 1.4f, 4.2f));
    // Placed relative to the bullet, wherever the flight has brought it. Half a second covers 30
    // units, ample for the 10 between them, and a step of 1.2 cannot jump over a box 4.2 long.
    traffic.transform.setPosition({3, 1.15f, shot.transform.position().z + 10});
    advance(0.5);
    EXPECT_FALSE(handle.get() != nullptr);

    Object& stray = makeTankBullet(nullptr);
    // Far to the side of both boxes, so that only its age can end this bullet.
    stray.transform.setPosition({-30, 1.1f, 0});
    Weak<Object> strayHandle = &stray;
    advance(5.9);
    EXPECT_TRUE(strayHandle.get() != nullptr);
    advance(0.2);
    EXPECT_FALSE(strayHandle.get() != nullptr) << "no bullet outlives 6 s";
}

}  // namespace
}  // namespace lr::test
