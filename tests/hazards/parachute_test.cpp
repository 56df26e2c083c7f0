// The parachute on the real gameplay scene's traffic: every car, extra traffic included,
// carries it; a throw shows it, and its ride animation hides it once the car is back on
// the road with its canopies folded.
#include "hazards/back_collision.h"
#include "hazards/parachute.h"
#include "platform/core/log.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"
#include "vehicle/player_car.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lr::test {
namespace {

template <class T>
T& must(T* p) {
    if (!p) throw std::runtime_error("a component or object the test needs is missing");
    return *p;
}

class ParachuteSceneTest : public FlowTest {
protected:
    ParachuteSceneTest() {
        prepareCampaignRun();
        engine.loadSceneImmediate(kSceneGameplay);
        advance(4.5);
    }
    static std::vector<TrafficCar*> traffic() {
        std::vector<TrafficCar*> out;
        TrafficCar::findAll(out);
        return out;
    }
};

TEST_F(ParachuteSceneTest, EveryTrafficCarExtraIncludedCarriesTheParachute) {
    ASSERT_TRUE(Log::contains("Start Game Called"));
    TrafficPool& pool = live(must(LevelManager::instance).trafficPooling);
    pool.spawnMoreTraffic();
    frames(1);
    const std::vector<TrafficCar*> cars = traffic();
    ASSERT_FALSE(cars.empty());
    int extra = 0;
    for (TrafficCar* t : cars) {
        extra += t->isExtra() ? 1 : 0;
        Object& chute = t->parachute();
        EXPECT_NE(chute.getComponent<Parachute>(), nullptr) << "car " << t->gameObject().name;
        const Animator* ride = chute.getComponent<Animator>();
        ASSERT_NE(ride, nullptr);
        EXPECT_FLOAT_EQ(ride->stateLength(std::string(Parachute::kRideState)), Parachute::kRideSeconds);
        EXPECT_FALSE(chute.activeSelf()) << "folded away until a throw";
        const BackCollision* rear = t->rearTrigger().getComponent<BackCollision>();
        ASSERT_NE(rear, nullptr);
        EXPECT_TRUE(rear->Parchute.is(&chute));
    }
    EXPECT_GT(extra, 0) << "the extra traffic was part of the check";
}

TEST_F(ParachuteSceneTest, TheRideEndsWithTheParachuteHiddenOnceTheCanopiesAreFolded) {
    ASSERT_TRUE(Log::contains("Start Game Called"));
    // The car stands still, so the thrown car stays ahead of it instead of being recycled.
    PlayerCar& car = must(PlayerCar::instance);
    must(car.vehicleController.get()).rigidbody().setKinematic(true);
    const std::vector<TrafficCar*> cars = traffic();
    ASSERT_FALSE(cars.empty());
    TrafficCar& t = *cars.front();
    BackCollision& rear = must(t.rearTrigger().getComponent<BackCollision>());
    Object& chute = t.parachute();

    // Twice: the second throw replays the ride from its start.
    for (int throwNumber = 1; throwNumber <= 2; ++throwNumber) {
        SCOPED_TRACE(throwNumber);
        rear.ThrowCarInSky();
        EXPECT_TRUE(chute.activeSelf());
        advance(Parachute::kRideSeconds - 0.2);
        EXPECT_TRUE(chute.activeSelf()) << "still hanging from it on the way down";
        EXPECT_TRUE(rear.canTrigger) << "back on the road and re-armed";
        advance(0.4);
        EXPECT_FALSE(chute.activeSelf()) << "the ride's end hides the parachute";
        EXPECT_EQ(t.canopy(0).transform.localScale(), BackCollision::kCanopyFolded);
        EXPECT_EQ(t.canopy(1).transform.localScale(), BackCollision::kCanopyFolded);
    }
}

}  // namespace
}  // namespace lr::test
