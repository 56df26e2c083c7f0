// The car models in play: the chosen body, the shadow's place, the bike switcher, and
// the car list the road and the garage share.
#include "player_car_fixture.h"

#include "platform/audio/audio.h"
#include "vehicle/car_catalog.h"
#include "vehicle/car_manager.h"
#include "vehicle/vehicle_manager.h"

#include <string>

namespace lr::test {
namespace {

// Checks that saved numbers select the right models and that bad numbers fall back to model one.
// The car tests write a preference, build the car and compare the body, material, renderer and
// vibration it uses with the lists in VehicleManager; another test follows the shadow under a
// flying car. The catalogue test covers lookup by number, and the bike tests do for CarManager
// what the first test does for the car. A saved number counts from 1 and a list index from 0, so
// number n is entry n - 1.
TEST_F(PlayerCarTest, TheSavedCarPicksTheBodyAndABadNumberShowsCarOne) {
    struct Case {
        int saved;  // -1: key absent
        int shown;
        bool logged;
    };
    for (const Case c : {Case{-1, 1, false}, Case{1, 1, false}, Case{2, 2, false}, Case{3, 3, false},
                         Case{0, 1, true}, Case{4, 1, true}}) {
        SCOPED_TRACE(c.saved);
        Prefs::resetForTests();
        // The log outlives a case, so without this the message for a saved 0 could be taken for
        // one from the next case.
        Log::clearCapture();
        if (c.saved >= 0) Prefs::setInt("CurrentCar", c.saved);
        PlayerCar& pc = buildCar();
        ASSERT_NE(VehicleManager::instance, nullptr);
        VehicleManager& vm = *VehicleManager::instance;
        ASSERT_EQ(vm.PlayerCarObjects.size(), 3u);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(live(vm.PlayerCarObjects[static_cast<std::size_t>(n - 1)]).activeSelf(), n == c.shown) << "car " << n;
        const auto k = static_cast<std::size_t>(c.shown - 1);
        // Material, renderer and vibration must come from the same entry as the visible body; a
        // mix would dissolve or shake a hidden car.
        EXPECT_EQ(pc.PlayerCarMaterial, vm.PlayerCarDissolveMaterials[k]);
        EXPECT_TRUE(pc.PlayerCarMeshRenderer == vm.PlayerCarMeshRenderer[k]);
        EXPECT_TRUE(pc.carVibration == vm.PlayerCarVibration[k]);
        // A missing key is a normal first start and logs nothing; a number outside 1 to 3 is
        // reported with its value.
        EXPECT_EQ(Log::contains("CurrentCar " + std::to_string(c.saved)), c.logged);
        // The car's first frame already dissolves the chosen body in.
        advance(2.05);
        EXPECT_FLOAT_EQ(dissolve(pc.PlayerCarMaterial), 0);
        carObject->destroy();
        road->destroy();
        frames(1);
    }
}

TEST_F(PlayerCarTest, TheShadowFollowsTheCarOnTheRoadAndKeepsItsHeightWhileTheCarFlies) {
    PlayerCar& pc = buildCar();
    ASSERT_NE(FakeShadow::instance, nullptr);
    FakeShadow& shadow = *FakeShadow::instance;
    pc.IncreaseX();
    pc.Fly(10);
    // The heading of 30 gives the shadow a turn to copy; the lane change and the flight give it a
    // sideways move to follow and a height to ignore.
    carObject->transform.setLocalEulerAngles({270, 30, 0});
    advance(1.5);
    const Vec3 s = shadow.transform().localPosition();
    const Vec3 c = carObject->transform.localPosition();
    EXPECT_GT(c.y, 4);
    EXPECT_NEAR(s.x, c.x, 1e-3f);
    EXPECT_NEAR(s.z, c.z, 0.6f);  // the car may have driven one more step since
    EXPECT_FLOAT_EQ(s.y, FakeShadow::kHeight);
    EXPECT_NEAR(shadow.transform().localEulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(shadow.transform().localScale().x, shadow.orignalScale.x, 1e-6f);  // only a ramp shrinks it
}

TEST(CarCatalog, ThreeCarsNumberedFromOneWithTheirGaragePrices) {
    const auto& cars = carCatalog();
    ASSERT_EQ(cars.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(findCar(n), nullptr);
        EXPECT_EQ(findCar(n)->number, n);
    }
    EXPECT_EQ(findCar(0), nullptr);
    EXPECT_EQ(findCar(4), nullptr);
    EXPECT_EQ(findCar(1)->price, 0);
    EXPECT_EQ(findCar(2)->videosToUnlock, 2);
    EXPECT_GT(findCar(3)->price, 0);
    // An unknown number such as 7 becomes 1, while a number in the catalogue passes through
    // unchanged.
    EXPECT_EQ(checkedCarNumber("CurrentCar", 7), 1);
    EXPECT_EQ(checkedCarNumber("CurrentCar", 3), 3);
}

class CarManagerTest : public WorldTest {
protected:
    CarManagerTest() { Prefs::resetForTests(); }
    // Entry k of every list belongs to bike k + 1, and the sound names carry that number so a test
    // can tell which was picked. The lists and the audio source must be complete before the frame,
    // when the manager makes its choice.
    CarManager& build(int parts) {
        Object& root = Object::create("Bikes");
        auto& cm = root.addComponent<CarManager>();
        for (int k = 0; k < parts; ++k)
            for (auto* list : {&cm.BikeBody, &cm.FrontTyre, &cm.BackTyre, &cm.FrontFork, &cm.BackFork})
                list->push_back(&Object::create("Part" + std::to_string(k), &root));
        for (int k = 0; k < parts; ++k)
            cm.BikeSounds.push_back(AudioClip::tone("engine" + std::to_string(k + 1), 80, 1));
        cm.engineSound = &root.addComponent<AudioSource>();
        frames(1);
        return cm;
    }
};

// An absent key, 0 and 9 all end as bike 1, and currentbike holds the corrected number, not the
// saved one.
TEST_F(CarManagerTest, OnlyTheSavedBikeShowsAndItsEnginePlays) {
    struct Case {
        int saved;  // -1: absent
        int shown;
    };
    for (const Case c : {Case{-1, 1}, Case{2, 2}, Case{0, 1}, Case{9, 1}}) {
        SCOPED_TRACE(c.saved);
        Prefs::resetForTests();
        if (c.saved >= 0) Prefs::setInt("CurrentBike", c.saved);
        CarManager& cm = build(3);
        EXPECT_EQ(cm.currentbike, c.shown);
        for (int k = 0; k < 3; ++k)
            for (auto* list : {&cm.BikeBody, &cm.FrontTyre, &cm.BackTyre, &cm.FrontFork, &cm.BackFork})
                EXPECT_EQ(live((*list)[static_cast<std::size_t>(k)]).activeSelf(), k + 1 == c.shown);
        AudioSource& engineSound = live(cm.engineSound);
        const ClipRef clip = engineSound.clip;
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip.get()->name, "engine" + std::to_string(c.shown));
        EXPECT_TRUE(engineSound.isPlaying());
        // The parts are children of this object and go with it, so the next case starts without
        // them.
        cm.gameObject().destroy();
        frames(1);
    }
}

}  // namespace
}  // namespace lr::test
