// Bear traps and oil patches on the real car: the catch with its close-up camera and
// stopped car, the escape bar with its drain and its 0.99 edge, the release; the oil
// splash and its one-shot patch; the scene's placer that brings both onto the road.
#include "hazards/train_world.h"

#include "platform/services/vibration.h"
#include "run/items_spawn_manager.h"

#include <string_view>
#include <vector>

namespace lr::test {
namespace {

// Adds shortcuts to the trap world, and a way to spring a trap without driving: the trap is moved
// to the car, so the catch does not depend on speed or lane.
class TrapTest : public TrainWorld {
protected:
    Object& breakUi() { return mustHave(bearTraps().BreakTrapUI.get(), "BreakTrapUI"); }
    Object& mainCam() { return mustHave(level->MainCamera.get(), "MainCamera"); }
    // A trap placed under the car, armed a frame ahead of the touch.
    BearTrap& trapUnderTheCar() {
        Object& o = makeBearTrap(nullptr);
        // Far enough ahead not to touch the car during the two frames in which it arms.
        o.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 60));
        frames(2);
        o.transform.setPosition(carObject->transform.position());
        frames(2);
        return mustHave(o.getComponent<BearTrap>(), "BearTrap");
    }
    UiImage& splash() { return mustHave(oil().OilImageUI.get(), "OilImageUI"); }
};

TEST_F(TrapTest, ASentTrapSitsInTheMiddleLaneAheadAndEmptiesTheBar) {
    // The car stands off the centre line, so an x of 0 shows that the trap takes the middle lane
    // and not the car's.
    carObject->transform.setPosition({3, 0, 200});
    bearTraps().SendBearTrap();
    const std::vector<Object*> traps = engine.findAll("BearTrap");
    ASSERT_EQ(traps.size(), 1u);
    const Vec3 at = traps.front()->transform.position();
    EXPECT_FLOAT_EQ(at.x, 0);
    EXPECT_FLOAT_EQ(at.z, 200 + bearTraps().DistanceToPlayer);
    EXPECT_FLOAT_EQ(bearTraps().lockFill(), 0);
    EXPECT_FALSE(breakUi().activeSelf());
}

TEST_F(TrapTest, TheTrapHoldsTheCarUntilTheBarPassesTheEdge) {
    // Switched on first, so that the catch is seen to stop the fuel drain and the release to
    // resume it.
    fuel->consumeFuel = true;
    // No drain, so the fill depends on the taps alone and can be counted exactly.
    bearTraps().lockStrength = 0;
    BearTrap& trap = trapUnderTheCar();
    ASSERT_TRUE(bearTraps().isLock);
    EXPECT_FALSE(trap.canTriiger);
    EXPECT_EQ(bearTraps().currentBearTrap.get(), &trap);
    EXPECT_TRUE(breakUi().activeSelf());
    EXPECT_FALSE(mainCam().activeSelf());
    Object& close = mustHave(trap.bearTrapCamera.get(), "bearTrapCamera");
    EXPECT_TRUE(close.activeSelf());
    EXPECT_FLOAT_EQ(mustHave(close.getComponent<Camera>(), "Camera").fieldOfView(), 55);
    EXPECT_FALSE(fuel->consumeFuel);
    EXPECT_FALSE(vehicle().enabled());
    EXPECT_TRUE(vehicle().rigidbody().isKinematic());
    // Time for the close-up camera to travel to its reference point.
    advance(0.6);
    const Object& ref = mustHave(trap.reFerencePosition.get(), "reFerencePosition");
    EXPECT_NEAR(glm::length(close.transform.position() - ref.transform.position()), 0, 1e-3);

    const float heldZ = carZ();
    advance(1);
    EXPECT_NEAR(carZ(), heldZ, 1e-3) << "the held car does not move forward";

    // Nine taps fill the bar to about 0.9, short of the 0.99 edge. The tenth brings it to about 1,
    // far enough past the edge for float rounding not to matter.
    for (int tap = 1; tap <= 9; ++tap) bearTraps().BreakLock();
    EXPECT_TRUE(bearTraps().isLock) << "nine taps of 0.1 are not enough";
    bearTraps().BreakLock();
    EXPECT_FALSE(bearTraps().isLock) << "the tenth frees the car";
    EXPECT_TRUE(mainCam().activeSelf());
    EXPECT_FALSE(close.activeSelf());
    EXPECT_FALSE(breakUi().activeSelf());
    EXPECT_TRUE(fuel->consumeFuel);
    EXPECT_TRUE(vehicle().enabled());
    EXPECT_FALSE(vehicle().rigidbody().isKinematic());
    EXPECT_TRUE(trap.transform().localScale() == Vec3(0));
    // The release only shrinks the trap to nothing; the object goes later. The handle is taken
    // while the trap still exists, as the reference cannot be used after that. The checks at 2.1
    // and 2.4 s bracket the 2.25 s.
    Weak<Object> gone = &trap.gameObject();
    advance(2.1);
    EXPECT_TRUE(gone.get() != nullptr);
    advance(0.3);
    EXPECT_TRUE(gone.get() == nullptr) << "removed 2.25 s after the release";
}

TEST_F(TrapTest, TheBarDrainsEachStepNeverBelowZeroAndAFillOfExactly099HoldsOn) {
    bearTraps().lockStrength = 0.01f;
    trapUnderTheCar();
    ASSERT_TRUE(bearTraps().isLock);
    bearTraps().BreakLock();
    bearTraps().BreakLock();
    // Read straight after the taps, so what drained earlier does not count. Five steps of 0.01
    // then take 0.05, with a tolerance of about one step either way.
    const float afterTaps = bearTraps().lockFill();
    advance(0.1);  // five steps
    EXPECT_NEAR(bearTraps().lockFill(), afterTaps - 0.05f, 0.011f);
    // A hundred steps would take a whole 1.0 from a bar that holds less than 0.2, so only a floor
    // at zero gives this result.
    advance(2);
    EXPECT_FLOAT_EQ(bearTraps().lockFill(), 0);

    bearTraps().lockStrength = 0;
    // From an empty bar one tap now lands on exactly 0.99, which tells "greater than" from "at
    // least". A second would make 1.98, so the bar must be capped at 1, and it frees the car.
    bearTraps().LockBreakPower = 0.99f;
    bearTraps().BreakLock();
    EXPECT_FLOAT_EQ(bearTraps().lockFill(), 0.99f);
    EXPECT_TRUE(bearTraps().isLock) << "exactly 0.99 is not past the edge";
    bearTraps().BreakLock();
    EXPECT_FLOAT_EQ(bearTraps().lockFill(), 1) << "the bar stops at 1";
    EXPECT_FALSE(bearTraps().isLock);
}

TEST_F(TrapTest, LanePressesStillMoveTheLaneIndexWhileHeld) {
    bearTraps().lockStrength = 0;
    trapUnderTheCar();
    ASSERT_TRUE(bearTraps().isLock);
    const int lane = car().x;
    // Being held stops the car, not the lane choice: the index changes at once.
    car().IncreaseX();
    frames(2);
    EXPECT_EQ(car().x, lane + 1);
}

TEST_F(TrapTest, AnOilPatchSplashesTheScreenOnceAndPlaysItsSound) {
    EXPECT_FALSE(splash().gameObject().activeSelf());
    EXPECT_TRUE(splash().transform().localScale() == Vec3(0));
    Object& patch = makeOilPatch(nullptr);
    patch.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 60));
    frames(2);
    patch.transform.setPosition(carObject->transform.position());
    frames(2);
    EXPECT_FALSE(mustHave(patch.getComponent<OilTrap>(), "OilTrap").canTriiger);
    EXPECT_TRUE(patch.transform.localScale() == Vec3(0));
    EXPECT_TRUE(splash().gameObject().activeSelf());
    bool heard = false;
    // Searches the recent effects instead of reading the last one, as other sounds may have played
    // around it.
    for (const auto& e : SoundManager::lastEffects(20)) heard = heard || e.clip == 7;
    EXPECT_TRUE(heard);
    // The splash is fully grown and opaque by 0.45 s, and by 2.65 s has shrunk and faded to
    // nothing. Its object is not switched off, so alpha and scale are what tell whether it can be
    // seen.
    advance(0.45);
    EXPECT_NEAR(splash().alpha(), 1, 0.05);
    EXPECT_NEAR(splash().transform().localScale().x, 1, 0.05);
    advance(2.2);
    EXPECT_NEAR(splash().alpha(), 0, 1e-3);
    EXPECT_NEAR(splash().transform().localScale().x, 0, 1e-3);
    EXPECT_TRUE(splash().gameObject().activeSelf()) << "stays active, invisible";

    // A second pass through the same patch does nothing.
    SoundManager::clearEffectRecord();
    patch.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 60));
    frames(2);
    patch.transform.setPosition(carObject->transform.position());
    frames(2);
    EXPECT_TRUE(SoundManager::lastEffects(20).empty());
    EXPECT_NEAR(splash().alpha(), 0, 1e-3);
}

TEST_F(TrapTest, ASentPatchLiesInALaneAheadAndLeavesAfterTenSeconds) {
    // With the car out of play nothing can touch the patch, and only its ten seconds can remove
    // it.
    carObject->setActive(false);
    oil().SendOilTrap();
    const std::vector<Object*> patches = engine.findAll("OilTrap");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_FLOAT_EQ(patches.front()->transform.position().x,
                    static_cast<float>(oil().possibleXMovements[static_cast<std::size_t>(oil().SpawnLane)]));
    Weak<Object> patch = patches.front();
    advance(9.8);
    EXPECT_TRUE(patch.get() != nullptr);
    advance(0.4);
    EXPECT_TRUE(patch.get() == nullptr);
}

TEST_F(TrapTest, TheScenePlacesBearTrapsAndOilPatchesInTurnOnceTheScheduleRuns) {
    const std::vector<Object*> placers = engine.findAll("TrapPlacer");
    ASSERT_EQ(placers.size(), 1u);
    TrapPlacer& placer = mustHave(placers.front()->getComponent<TrapPlacer>(), "TrapPlacer");
    placer.Spacing = 1000;
    // Counts are compared with those taken at the start, so whatever the scene already holds does
    // not matter.
    const auto count = [this](const char* name) { return engine.findAll(name).size(); };
    // Those the car has yet to reach: the ones it left far behind are removed.
    const auto ahead = [this](const char* name) {
        std::size_t n = 0;
        for (const Object* o : engine.findAll(name)) n += o->transform.position().z > carZ();
        return n;
    };
    const std::size_t traps0 = count("BearTrap");
    const std::size_t patches0 = count("OilTrap");
    const auto driveOn = [this] {
        // One unit more than Spacing, so each jump makes exactly one placement due.
        carObject->transform.setPosition(carObject->transform.position() + Vec3(0, 0, 1001));
        frames(2);
    };

    driveOn();
    EXPECT_EQ(count("BearTrap"), traps0) << "no schedule running: nothing placed";
    Object& spawner = Object::create("SpawnerManager");
    auto& s = spawner.addComponent<ItemsSpawnManager>();
    // The schedule has to run for the placer to work, but its own sends are off. A new oil patch
    // can then only come from the placer.
    s.IsSendHeli = s.IsSendOil = s.IsSendTank = s.IsSendPoliceCar = s.ISSendRamps = s.IsSendTrain = false;
    frames(1);
    s.startSpawningItems = true;
    frames(2);  // the first step counts from where the car is
    EXPECT_EQ(count("BearTrap"), traps0);

    driveOn();
    ASSERT_EQ(count("BearTrap"), traps0 + 1) << "a bear trap first";
    EXPECT_EQ(count("OilTrap"), patches0);
    // The newest trap is the last in the list. The tolerance of 5 leaves room for the car moving
    // on during the two frames after the jump.
    EXPECT_NEAR(engine.findAll("BearTrap").back()->transform.position().z - carZ(), bearTraps().DistanceToPlayer, 5);
    driveOn();
    EXPECT_EQ(count("OilTrap"), patches0 + 1) << "then an oil patch";
    EXPECT_EQ(ahead("BearTrap"), 0u);

    // A held car gets no trap in front of it, and the turn does not pass.
    bearTraps().lockStrength = 0;
    trapUnderTheCar();
    ASSERT_TRUE(bearTraps().isLock);
    // The helper has just added a trap of its own, so a plain count would mislead. After this jump
    // that trap lies behind the car, and anything still ahead would be a new placement.
    driveOn();
    EXPECT_EQ(ahead("BearTrap"), 0u);
    EXPECT_EQ(count("OilTrap"), patches0 + 1);
    // The oil patch was the last one placed, so the turn is still the bear trap's once the car is
    // free.
    EXPECT_FALSE(placer.oilNext);
}

TEST_F(TrapTest, TrapsAndRampsTheCarLeftFarBehindAreRemoved) {
    for (const char* name : {"BearTrap", "Ramp"}) {
        if (std::string_view(name) == "Ramp") {
            ramps().SendRamp();
            // The ramp itself appears only after its warning, so a search right after the send
            // would find nothing.
            advance(1.1);  // its warning first
        } else {
            bearTraps().SendBearTrap();
        }
        const std::vector<Object*> sent = engine.findAll(name);
        ASSERT_EQ(sent.size(), 1u) << name;
        const Weak<Object> copy = sent.front();
        // Noted now, because the second jump is measured from here and the copy is gone after it.
        // At 100 past it the copy must remain and at 121 it must not, so the limit lies between
        // the two.
        const float z = copy->transform.position().z;
        // Driven past: still there while the camera could show it, gone well beyond.
        carObject->transform.setPosition({carObject->transform.position().x, 0, z + 100});
        frames(2);
        EXPECT_TRUE(copy.get() != nullptr) << name;
        carObject->transform.setPosition({carObject->transform.position().x, 0, z + 121});
        frames(2);
        EXPECT_TRUE(copy.get() == nullptr) << name;
    }
}


// The phone's motor on the hits a player feels here: a bear trap's grip, an oil patch and
// a train each give one pulse of their length, and none when the player turned the effects
// off ("Sound" 0, by the toggle) or their volume down to 0.
enum class Hit { BearTrap, OilPatch, Train };
// SoundOff goes through the manager's toggle while VolumeZero writes the saved volume directly;
// either one alone must silence the motor.
enum class Effects { On, SoundOff, VolumeZero };

struct TrapBuzzCase {
    Hit hit;
    Effects effects;
};

class TrapBuzzTest : public TrapTest, public ::testing::WithParamInterface<TrapBuzzCase> {};

TEST_P(TrapBuzzTest, AHitPulsesTheMotorOnceUnlessTheEffectsAreOff) {
    const TrapBuzzCase c = GetParam();
    // Set before the hit, since the pulse is given at the moment of contact.
    if (c.effects == Effects::SoundOff) mustHave(SoundManager::instance, "SoundManager").SetSound(0);
    if (c.effects == Effects::VolumeZero) Prefs::setInt(SoundManager::SOUND_VOLUME_STR, 0);
    // The counter is cumulative, so only its growth from here on belongs to the hit.
    const long long before = Vibration::count();
    // The length for the two traps; the train's branch replaces it with the crash length.
    int length = SoundManager::kTrapBuzz;
    if (c.hit == Hit::BearTrap) {
        trapUnderTheCar();
        ASSERT_TRUE(bearTraps().isLock);
    } else if (c.hit == Hit::OilPatch) {
        Object& patch = makeOilPatch(nullptr);
        patch.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 60));
        frames(2);
        patch.transform.setPosition(carObject->transform.position());
        frames(2);
        ASSERT_TRUE(splash().gameObject().activeSelf());
    } else {
        length = SoundManager::kCrashBuzz;
        // Whichever lane the train draws is now the car's own.
        trains().possibleXMovements = {0, 0, 0, 0, 0};
        advance(1.1);
        trains().SendTrain();
        // Up to 8 s in small steps, stopping at the hit. One long advance could run past the
        // respawn, which switches the car back on about 2 s later and would hide that it was hit.
        for (int i = 0; i < 400 && carObject->activeSelf(); ++i) advance(0.02);
        ASSERT_FALSE(carObject->activeSelf()) << "the train never hit the car";
    }
    advance(0.5);  // nothing more pulses while the hit plays out
    if (c.effects == Effects::On) {
        EXPECT_EQ(Vibration::count() - before, 1);
        EXPECT_EQ(Vibration::lastMilliseconds(), length);
    } else {
        EXPECT_EQ(Vibration::count() - before, 0) << "the effects are off: no pulse either";
    }
}

// Each hit runs once with the effects on and once silenced, six cases instead of all nine pairs.
// Volume zero is tried on the oil patch, the toggle on the other two.
INSTANTIATE_TEST_SUITE_P(Hits, TrapBuzzTest,
                         ::testing::Values(TrapBuzzCase{Hit::BearTrap, Effects::On},
                                           TrapBuzzCase{Hit::OilPatch, Effects::On},
                                           TrapBuzzCase{Hit::Train, Effects::On},
                                           TrapBuzzCase{Hit::BearTrap, Effects::SoundOff},
                                           TrapBuzzCase{Hit::OilPatch, Effects::VolumeZero},
                                           TrapBuzzCase{Hit::Train, Effects::SoundOff}));

}  // namespace
}  // namespace lr::test
