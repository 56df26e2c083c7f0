// The rear trigger on traffic: the shove with the side-step and lost coins, the throw
// into the sky under the parachute (nitro, tank, bullets, the police car), the one-hit
// guard, the count of destroyed cars, and the traffic frozen by a pause.
#include "hazards/police_world.h"

#include "vehicle/coins_manager.h"
#include "vehicle/nitro_manager.h"
#include "hazards/tank_manager.h"
#include "platform/services/vibration.h"

namespace lr::test {
namespace {

// Puts a coin purse beside the police world's car, road and traffic. With 12 coins held and 5 lost
// per crash, one crash leaves 7 and a spared player keeps 12, so the balance alone tells which
// kind of hit took place.
class BackCollisionTest : public PoliceWorld {
protected:
    BackCollisionTest() {
        coins = &Object::create("CoinsManager").addComponent<CoinsManager>();
        // The manager gets its first frame before the two values are set, so nothing it does on
        // starting can replace them.
        frames(1);
        coins->CoinsDroppedPerCrash = 5;
        coins->coinsCollected = 12;
    }
    int destroyed() { return run().DestroyedCars; }
    std::string destroyedText() { return must(run().destoryedCarsText.get(), "text").text; }
    // Compares the scales exactly, so it is true only with the parachute active and both canopies
    // fully open; a canopy still unfolding or folding gives false.
    static bool airborneLook(TrafficCar& t) {
        return t.parachute().activeSelf() && t.canopy(0).transform.localScale() == BackCollision::kCanopyShown &&
               t.canopy(1).transform.localScale() == BackCollision::kCanopyShown;
    }
    // Places a solid, kinematic bullet that stays where it is put instead of falling. The
    // reference dangles once a hit destroys the bullet, so a test that expects this holds a Weak
    // instead.
    Object& bulletAt(const Vec3& at) {
        Object& shot = Object::create("Bullet");
        shot.tag = "Bullet";
        shot.addComponent<BoxCollider>(Vec3(0.4f));
        shot.addComponent<Rigidbody>().setKinematic(true);
        shot.transform.setPosition(at);
        return shot;
    }
    int coinsLeft() const {
        return coins->coinsCollected;
    }
    CoinsManager* coins = nullptr;
};

TEST_F(BackCollisionTest, EveryTrafficCarExtraIncludedCarriesTheRearTrigger) {
    // Spawned before the count, so that the extra cars go through the same checks as the first
    // ones.
    pool->spawnMoreTraffic();
    ASSERT_EQ(trafficCars().size(), 5u);
    for (TrafficCar* t : trafficCars()) {
        BackCollision& rear = rearOf(*t);
        EXPECT_TRUE(rear.canTrigger);
        EXPECT_TRUE(rear.Parchute.is(&t->parachute()));
        EXPECT_NE(rear.BackCollisionSparks.get(), nullptr);
    }
}

// The lane the car starts in, the direction of the change it makes before the hit, and the lane it
// must be in afterwards. The hit pushes the player on in the direction last steered.
struct SideStepCase {
    int from;
    bool left;
    int expectedLane;
};

class BackCollisionSideStepTest : public BackCollisionTest, public ::testing::WithParamInterface<SideStepCase> {};

TEST_P(BackCollisionSideStepTest, ANormalHitShovesTheCarSideStepsThePlayerAndCostsCoins) {
    const SideStepCase c = GetParam();
    putCarInLane(c.from);
    ControllerManager& controls = must(ControllerManager::instance, "controls");
    // Each button is pressed and released, which makes one lane change and leaves no button held
    // when the hit comes.
    if (c.left) {
        controls.DecreaseX(true);
        controls.DecreaseX(false);
    } else {
        controls.IncreaseX(true);
        controls.IncreaseX(false);
    }
    // Time for the lane change to end before the hit. For the case that starts in lane 2 and goes
    // right, the car is now in lane 3 and the side-step must bring it to lane 4.
    advance(0.8);
    const int laneAfterChange = car().x;
    TrafficCar& t = trafficOnTheNose();
    const float z0 = t.transform().position().z;
    frames(2);
    EXPECT_EQ(destroyed(), 1);
    EXPECT_EQ(destroyedText(), "1");
    EXPECT_EQ(car().x, c.expectedLane) << "after the change to lane " << laneAfterChange;
    EXPECT_TRUE(t.frozen()) << "shoved, not driving";
    // The trigger is off while the shove lasts, so the contact that goes on over the next frames
    // cannot count the same car twice.
    EXPECT_FALSE(rearOf(t).canTrigger);
    EXPECT_TRUE(must(rearOf(t).BackCollisionSparks.get(), "sparks").isPlaying());
    EXPECT_EQ(soundsPlayed(BackCollision::kHitSound), 1);
    EXPECT_EQ(soundsPlayed(BackCollision::kThrownSound), 0);
    EXPECT_EQ(coinsLeft(), 7) << "the coins are lost even when no side-step is possible";
    // Goes just beyond the end of the shove: by now the car has covered its distance, the trigger
    // is armed again and the car drives.
    advance(2.05);
    EXPECT_NEAR(t.transform().position().z - z0, BackCollision::kShoveAhead, 3);
    EXPECT_TRUE(rearOf(t).canTrigger);
    EXPECT_FALSE(t.frozen()) << "drives on";
    EXPECT_EQ(destroyed(), 1) << "one hit, one count";
}

// The cases cover both directions and the edge of the road: from 1 to 0 with no lane left to step
// into, from 3 by way of 2 to 1, and from 2 by way of 3 to 4.
INSTANTIATE_TEST_SUITE_P(Lanes, BackCollisionSideStepTest,
                         ::testing::Values(SideStepCase{1, true, 0},   // lane 0 after a left change stays there
                                           SideStepCase{3, true, 1},   // one more lane to the left
                                           SideStepCase{2, false, 4}));

TEST_F(BackCollisionTest, TheThrowRisesUnderTheParachuteFloatsDownAndReArms) {
    // The car stands still, so the traffic it threw stays ahead instead of being
    // recycled by the pool.
    must(car().vehicleController.get(), "vehicle").rigidbody().setKinematic(true);
    TrafficCar& t = trafficOnTheNose();
    const float y0 = t.transform().position().y;
    BackCollision& rear = rearOf(t);
    // Called directly, without a collision, so the timeline below starts at a known moment: about
    // 8 s of rising, then a descent that is over by 11.05 s, with the canopies folded by 11.35 s.
    rear.ThrowCarInSky();
    EXPECT_TRUE(airborneLook(t));
    EXPECT_FALSE(rear.canTrigger);
    EXPECT_TRUE(t.frozen());
    EXPECT_EQ(destroyed(), 1);
    EXPECT_EQ(soundsPlayed(BackCollision::kThrownSound), 1);
    // The search also finds the template, which comes first; index 1 is the copy made for this
    // throw, and it must sit at the rear trigger.
    std::vector<Object*> blasts = engine.findAll("ExplosionFireParticles");
    ASSERT_EQ(blasts.size(), 2u) << "the template and one copy";
    EXPECT_NEAR(glm::length(blasts[1]->transform.position() - t.rearTrigger().transform.position()), 0, 0.5f);
    // Half-way through the rise the car is 50 above its start. The next 3.95 s bring it to 7.95 s,
    // just short of the top, and another 0.1 s takes it past the turn.
    advance(4);
    EXPECT_NEAR(t.transform().position().y, y0 + 50, 1);
    EXPECT_EQ(engine.findAll("ExplosionFireParticles").size(), 1u) << "the copy is gone once played";
    advance(3.95);
    EXPECT_NEAR(t.transform().position().y, y0 + BackCollision::kRise, 1);
    EXPECT_TRUE(t.frozen());
    advance(0.1);
    EXPECT_LT(t.transform().position().y, y0 + BackCollision::kRise) << "on the way down";
    EXPECT_FALSE(t.frozen()) << "hangs under the canopy and drives on";
    EXPECT_TRUE(airborneLook(t));
    // Driving again does not mean armed again: during the whole descent the car still takes no
    // hit, and the trigger comes back only on the road.
    EXPECT_FALSE(rear.canTrigger);
    advance(3);
    EXPECT_NEAR(t.transform().position().y, BackCollision::kRoadY, 0.05f);
    EXPECT_TRUE(rear.canTrigger);
    advance(0.3);
    EXPECT_EQ(t.canopy(0).transform.localScale(), BackCollision::kCanopyFolded);
    EXPECT_EQ(t.canopy(1).transform.localScale(), BackCollision::kCanopyFolded);
    EXPECT_EQ(destroyed(), 1);
}

TEST_F(BackCollisionTest, ABulletThrowsTheCarAndDiesButOneHittingAnAirborneCarLives) {
    TrafficCar& t = trafficAt(6, 40);
    // A weak handle, because the hit destroys the bullet: get() then gives null, where a plain
    // pointer would dangle.
    const Weak<Object> first = &bulletAt(t.rearTrigger().transform.position());
    frames(2);
    EXPECT_FALSE(first.get()) << "destroyed by the hit";
    EXPECT_TRUE(airborneLook(t));
    EXPECT_EQ(destroyed(), 1);
    advance(1);
    // The trigger's position is read afresh, since the car has been rising for a second. The
    // bullet therefore does touch it, and surviving shows that the disarmed trigger ignored it.
    const Weak<Object> second = &bulletAt(t.rearTrigger().transform.position());
    frames(2);
    EXPECT_TRUE(second.get()) << "the airborne car takes no hit";
    EXPECT_EQ(destroyed(), 1);
}

TEST_F(BackCollisionTest, ThePoliceCarThrowsTheTrafficItRunsInto) {
    // The player is kept in lane 4, away from the traffic car in lane 0, so the count and the
    // throw can come only from the police car.
    putCarInLane(4);
    policeCar().speed = 0;
    police().SendPoliceCar();
    advance(1.05);
    // In the police car's lane, its rear trigger over the police car's nose.
    TrafficCar& t = trafficAt(0, 10.04f + 2.3f + 2.4f + 0.3f);
    frames(3);
    EXPECT_EQ(destroyed(), 1);
    EXPECT_TRUE(airborneLook(t));
    EXPECT_GT(t.transform().position().y, 1.3f) << "rising";
    EXPECT_EQ(soundsPlayed(BackCollision::kHitSound), 0) << "the hit sound is the player's";
}

// Sets a coin on the same spot where a bullet throws the car. The count must stay at 0 and the
// trigger armed, so that a coin lying in traffic does not use up the car's one hit.
TEST_F(BackCollisionTest, OtherTagsDoNothing) {
    TrafficCar& t = trafficAt(6, 40);
    Object& thing = Object::create("Coin");
    thing.tag = "Coin";
    thing.addComponent<SphereCollider>(0.5f, true);
    thing.transform.setPosition(t.rearTrigger().transform.position());
    frames(2);
    EXPECT_EQ(destroyed(), 0);
    EXPECT_TRUE(rearOf(t).canTrigger);
}

#if defined(LR_TEST_HAS_NITRO) || defined(LR_TEST_HAS_TANK)
TEST_F(BackCollisionTest, AHitWithNitroOrTankOnThrowsTheCarAndSparesThePlayer) {
    // Both powers run in the same world, so lane, coins and count are read anew in each round and
    // compared with those values, not with fixed numbers.
    for (int power = 0; power < 2; ++power) {
        SCOPED_TRACE(power == 0 ? "nitro" : "tank");
        Object& holder = Object::create("Power");
        bool on = false;
        NitroManager* nitro = power == 0 ? &holder.addComponent<NitroManager>() : nullptr;
        TankManager* tank = power == 1 ? &holder.addComponent<TankManager>() : nullptr;
        frames(1);
        if (nitro) nitro->isNitro = on = true;
        if (tank) tank->canShoot = on = true;
        if (!on) {
            holder.destroy();
            continue;
        }
        // A change from lane 1 to the right leaves free lanes on that side. An ordinary hit would
        // have moved the car one further, so an unchanged lane really shows that the side-step was
        // left out.
        putCarInLane(1);
        ControllerManager& controls = must(ControllerManager::instance, "controls");
        controls.IncreaseX(true);
        controls.IncreaseX(false);
        advance(0.8);
        const int lane = car().x;
        const int coinsBefore = coinsLeft();
        const int destroyedBefore = destroyed();
        // Empties the list of played sounds; otherwise the second round would also count those of
        // the first.
        SoundManager::clearEffectRecord();
        TrafficCar& t = trafficOnTheNose();
        frames(2);
        EXPECT_EQ(destroyed(), destroyedBefore + 1);
        EXPECT_EQ(car().x, lane) << "no side-step";
        EXPECT_EQ(coinsLeft(), coinsBefore) << "no coins lost";
        EXPECT_TRUE(airborneLook(t));
        EXPECT_TRUE(must(rearOf(t).BackCollisionSparks.get(), "sparks").isPlaying());
        // The player's own hit sound plays along with the throw's, unlike a throw by the police
        // car, which leaves it out.
        EXPECT_EQ(soundsPlayed(BackCollision::kHitSound), 1);
        EXPECT_EQ(soundsPlayed(BackCollision::kThrownSound), 1);
        // The power must go before the next round, or the tank would be tested with nitro still
        // on.
        holder.destroy();
        advance(12);  // down and re-armed before the next power
    }
}
#endif

TEST_F(BackCollisionTest, PauseWithNoTrafficAndResumeAfterACarIsGone) {
    // No traffic on the road: nothing to freeze, nothing to thaw.
    std::vector<TrafficCar*> cars = trafficCars();
    // Inactive cars are not gathered by Pause, so the list it builds is empty and both Pause and
    // Resume have to cope with that.
    for (TrafficCar* t : cars) t->gameObject().setActive(false);
    run().Pause();
    EXPECT_TRUE(run().trafficCars.empty());
    run().Resume();
    for (TrafficCar* t : cars) t->gameObject().setActive(true);
    // A car destroyed while paused is skipped; the rest drive on.
    ASSERT_GE(cars.size(), 2u);
    run().Pause();
    EXPECT_TRUE(cars[1]->frozen());
    cars[0]->gameObject().destroy();
    // destroy() only marks the car; the flush removes it while the run is still paused. Resume
    // then meets a list entry whose car is gone. From here on cars[0] must not be used.
    engine.flushDestroyed();
    run().Resume();
    EXPECT_FALSE(cars[1]->frozen());
    frames(2);
    EXPECT_EQ(destroyed(), 0);
}

// The phone's motor on the run's hard hits: the police's catch (BUSTED) and a crash into
// a traffic car's back each pulse once with their own length; a player who turned the
// effects off ("Sound" 0 by the toggle) or their volume to 0 feels neither. A traffic car
// thrown by the nitro spares the player and pulses nothing.
enum class Contact { Catch, Crash, NitroThrow };
enum class Effects { On, SoundOff, VolumeZero };

// One contact under one effects setting, with the number of pulses it must cause: 1 or 0.
struct BuzzCase {
    Contact contact;
    Effects effects;
    int pulses;
};

class HitBuzzTest : public BackCollisionTest, public ::testing::WithParamInterface<BuzzCase> {};

TEST_P(HitBuzzTest, AHardHitPulsesTheMotorOnceUnlessTheEffectsAreOff) {
    const BuzzCase c = GetParam();
    // The settings are changed before the contact, since they are consulted when the motor would
    // pulse.
    if (c.effects == Effects::SoundOff) must(SoundManager::instance, "SoundManager").SetSound(0);
    if (c.effects == Effects::VolumeZero) Prefs::setInt(SoundManager::SOUND_VOLUME_STR, 0);
    // The counter runs on across tests in the same process, so only the difference is compared.
    const long long before = Vibration::count();
    int length = SoundManager::kCrashBuzz;
    if (c.contact == Contact::Catch) {
        length = SoundManager::kCatchBuzz;
        putCarInLane(3);
        run().respawnTime = 2;
        police().SendPoliceCar();
        advance(1 + police().PoliceCarTime);
        // Proves that the catch took place. Without this, a case that expects 0 pulses would also
        // pass when the police missed the car.
        ASSERT_FALSE(carObject->activeSelf()) << "the police never caught the car";
    } else {
        if (c.contact == Contact::NitroThrow) {
            NitroManager& nitro = Object::create("Power").addComponent<NitroManager>();
            frames(1);
            nitro.isNitro = true;
        }
        trafficOnTheNose();
        frames(2);
        // The same proof for a crash or a throw: each has its own sound, and it must have been
        // played exactly once, even with the effects off.
        ASSERT_EQ(soundsPlayed(c.contact == Contact::Crash ? BackCollision::kHitSound : BackCollision::kThrownSound), 1);
    }
    EXPECT_EQ(Vibration::count() - before, c.pulses);
    // With no pulse expected, the last length could only be left over from something earlier, so
    // it is not compared.
    if (c.pulses) {
        EXPECT_EQ(Vibration::lastMilliseconds(), length);
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, HitBuzzTest,
                         ::testing::Values(BuzzCase{Contact::Catch, Effects::On, 1},
                                           BuzzCase{Contact::Crash, Effects::On, 1},
                                           BuzzCase{Contact::NitroThrow, Effects::On, 0},
                                           BuzzCase{Contact::Catch, Effects::VolumeZero, 0},
                                           BuzzCase{Contact::Crash, Effects::SoundOff, 0},
                                           BuzzCase{Contact::Crash, Effects::VolumeZero, 0}));

}  // namespace
}  // namespace lr::test
