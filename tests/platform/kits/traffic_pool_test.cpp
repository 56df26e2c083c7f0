/*
 * Runs a TrafficPool against one player vehicle at 120 km/h and checks what traffic it puts on the
 * road, recycles, freezes and retires. The fixture wires the pool to the player before time moves,
 * and a callback counts new cars and hangs a RearProbe on each rear trigger. Tests then step the
 * world and read the result through cars(), so a change to the pool before its first step shapes
 * the starting traffic, while a later one tests its upkeep.
 */
#include "platform/kits/racing.h"

#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "support/world.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace lr {
namespace {

// A missing part fails the test (gtest reports the throw) instead of crashing it.
template <class T>
T& need(T* p) {
    if (!p) throw std::runtime_error("missing component or object");
    return *p;
}

// Stands in for the game's rear-end behaviour: counts what enters the rear trigger.
struct RearProbe final : Component {
    int playerHits = 0;
    void onTriggerEnter(Collider& other) override {
        if (other.compareTag("Player")) ++playerHits;
    }
};

class TrafficPoolTest : public test::WorldTest {
protected:
    TrafficPoolTest() {
        Object& car = Object::create("PlayerCar");
        player = &car.addComponent<VehicleController>();
        player->setTopSpeed(120);
        player->setSpeed(120);
        Object& p = Object::create("TrafficPooling");
        pool = &p.addComponent<TrafficPool>();
        pool->player = &car;
        // The hook is set before any step, so it sees the first ten cars too; set later, created
        // would miss them and their rear triggers would carry no probe.
        pool->onCarCreated = [this](TrafficCar& c) {
            ++created;
            c.rearTrigger().addComponent<RearProbe>();
        };
    }
    float playerZ() const { return player->transform().position().z; }
    // Lists the cars in play, not those the pool owns: once extras have retired this returns 10
    // while pool->carCount() still gives 18.
    std::vector<TrafficCar*> cars() const {
        std::vector<TrafficCar*> out;
        TrafficCar::findAll(out);
        return out;
    }
    bool inALane(float x) const {
        return std::any_of(pool->lanes.begin(), pool->lanes.end(), [x](float l) { return std::abs(l - x) < 1e-4f; });
    }

    VehicleController* player = nullptr;
    TrafficPool* pool = nullptr;
    int created = 0;
};

TEST_F(TrafficPoolTest, NoTrafficUntilThePoolRuns) {
    // Switched off before the first step, as the pool builds its cars on that step.
    pool->setEnabled(false);
    advance(1.0);
    EXPECT_EQ(TrafficCar::findFirst(), nullptr);
    pool->setEnabled(true);
    frames(2);
    EXPECT_NE(TrafficCar::findFirst(), nullptr);
    EXPECT_EQ(cars().size(), 10u);
}

TEST_F(TrafficPoolTest, CarsStartAheadInLanesSlowerThanThePlayerAndDriveUpTheRoad) {
    frames(2);
    const auto list = cars();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(created, 10);
    for (TrafficCar* c : list) {
        const Vec3 p = c->transform().position();
        EXPECT_TRUE(inALane(p.x)) << p.x;
        // The player closes in during the two frames already run, so a car may stand slightly
        // nearer than spawnAheadMin; 5 m covers that.
        EXPECT_GE(p.z, playerZ() + pool->spawnAheadMin - 5);
        EXPECT_FLOAT_EQ(p.y, pool->roadY);
        EXPECT_GE(c->speed(), pool->minSpeed);
        EXPECT_LE(c->speed(), pool->maxSpeed);
        EXPECT_LT(c->speed(), player->speed());
        EXPECT_FALSE(c->frozen());
        EXPECT_FALSE(c->isExtra());
        need(c->getComponent<Visual>());
        EXPECT_FALSE(need(c->getComponent<BoxCollider>()).isTrigger());
        EXPECT_EQ(c->gameObject().tag, "Untagged");
        for (TrafficCar* d : list) {
            // Only cars sharing a lane must keep minGap. A car is not compared with itself, as its
            // own distance of 0 would fail.
            if (d != c && std::abs(d->transform().position().x - p.x) < 0.5f) {
                EXPECT_GE(std::abs(d->transform().position().z - p.z), pool->minGap - 1e-3f);
            }
        }
    }
    // Neighbours differ in colour, so the road reads as separate cars.
    std::set<float> reds;
    for (TrafficCar* c : list) reds.insert(need(c->getComponent<Visual>()).color.r);
    EXPECT_GT(reds.size(), 3u);

    std::vector<float> z0;
    for (TrafficCar* c : list) z0.push_back(c->transform().position().z);
    // Fifty steps of 0.02 s make one second, so metres moved should equal km/h / 3.6: a car at 54
    // moves 15 m. The 3% margin is a little over one step (2%), in case the pacing runs one more
    // or fewer.
    frames(50, 0.02);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float moved = list[i]->transform().position().z - z0[i];
        EXPECT_NEAR(moved, list[i]->speed() / 3.6f, list[i]->speed() / 3.6f * 0.03f);
    }
}

TEST_F(TrafficPoolTest, CarsFarBehindAreRecycledAheadWithoutNewOnes) {
    frames(2);
    // Pointers are kept, not positions, so the last check can tell a recycled car from a newly
    // built one.
    std::set<TrafficCar*> first;
    for (TrafficCar* c : cars()) first.insert(c);
    // 120 km/h against at most 65: within a minute every car has been passed many times.
    for (int s = 0; s < 60; ++s) {
        advance(1.0);
        for (TrafficCar* c : cars()) {
            const float z = c->transform().position().z;
            ASSERT_GE(z, playerZ() - pool->recycleBehind - 1) << "a car was left behind";
            ASSERT_LE(z, playerZ() + pool->spawnAheadMax + 8 * pool->minGap + 1);
            ASSERT_TRUE(inALane(c->transform().position().x));
        }
    }
    // A minute at 120 km/h is 60 * 33.3 = 2000 m; 1900 leaves room for pacing and proves that the
    // player really drove.
    EXPECT_GT(playerZ(), 1900);
    EXPECT_EQ(pool->carCount(), 10u);
    EXPECT_EQ(created, 10);
    for (TrafficCar* c : cars()) EXPECT_TRUE(first.count(c));
}

TEST_F(TrafficPoolTest, FrozenCarStaysPutAndIsLeftToTheGame) {
    frames(2);
    TrafficCar* car = &need(TrafficCar::findFirst());
    // The body is made kinematic directly, without setFrozen(true): that alone must keep the
    // pool's hands off the car. setFrozen(false) below has to undo it.
    car->rigidbody().setKinematic(true);
    const Vec3 held = car->transform().position();
    advance(15.0);  // the player passes it and runs far ahead
    EXPECT_EQ(car->transform().position(), held);
    // The car lies beyond the recycling distance, so it stayed there because it is held and not
    // because it was still in range.
    EXPECT_LT(held.z, playerZ() - pool->recycleBehind);
    car->setFrozen(false);
    frames(1, 0.02);
    // Unfrozen, it is the pool's again: recycled ahead of the player, driving.
    EXPECT_GT(car->transform().position().z, playerZ());
    EXPECT_NEAR(car->rigidbody().velocity().z, car->speed() / 3.6f, 1e-4);
    EXPECT_GT(car->speed(), 0);
}

TEST_F(TrafficPoolTest, SpawnMoreAddsABatchAndDestroyExtraTakesItAway) {
    frames(2);
    pool->spawnMoreTraffic();
    // The 10 base cars plus a batch of 4; each further call adds another 4, even while the earlier
    // batch is on the road.
    EXPECT_EQ(cars().size(), 14u);
    EXPECT_EQ(pool->activeExtraCount(), 4u);
    EXPECT_EQ(created, 14);  // the game's rear trigger is on the extra cars too
    int extras = 0;
    for (TrafficCar* c : cars()) {
        extras += c->isExtra() ? 1 : 0;
        if (c->isExtra()) {
            EXPECT_GE(c->transform().position().z, playerZ() + pool->spawnAheadMin - 5);
            EXPECT_TRUE(inALane(c->transform().position().x));
        }
    }
    EXPECT_EQ(extras, 4);

    pool->spawnMoreTraffic();  // a ram asks several times in a row
    EXPECT_EQ(pool->activeExtraCount(), 8u);
    advance(1.0);  // some of the extra cars come into sight
    pool->destroyExtraTraffic();
    // The extra flag is cleared at once, even on cars that stay in view for a while. That is why
    // the car count just below may still be as high as 18.
    for (TrafficCar* c : cars()) EXPECT_FALSE(c->isExtra());
    // Those still out of sight left at once; the visible ones leave behind the player.
    EXPECT_LE(cars().size(), 18u);
    // Against a car at 65 km/h the player gains about 15 m each second, so 40 s gives over 600 m,
    // enough to leave the released cars behind.
    advance(40.0);
    EXPECT_EQ(pool->activeExtraCount(), 0u);
    EXPECT_EQ(cars().size(), 10u);

    pool->spawnMoreTraffic();  // retired cars are reused, nothing new is made
    EXPECT_EQ(cars().size(), 14u);
    // 10 + 4 + 4 = 18 cars were ever built. This third batch takes four of the eight retired ones,
    // so the callback does not run again.
    EXPECT_EQ(created, 18);
    EXPECT_EQ(pool->carCount(), 18u);
}

TEST_F(TrafficPoolTest, SameSeedSameTraffic) {
    // The distance is stored relative to the player, who has driven on by the time the second
    // layout is taken; absolute z would differ.
    struct Placed {
        float x, ahead, speed;
    };
    // Built by the first step (exactly one per 0.02 s frame), before any car has moved.
    auto layout = [this] {
        std::vector<Placed> out;
        for (TrafficCar* c : cars())
            out.push_back({c->transform().position().x, c->transform().position().z - playerZ(), c->speed()});
        return out;
    };
    // Seeding must come before the step that builds the cars, since the layout is drawn there.
    Random::global().reseed(77);
    frames(1, 0.02);
    const auto a = layout();
    ASSERT_EQ(a.size(), 10u);
    // The cars are destroyed one by one as well as the pool, and a frame is run so the removal
    // takes effect; a survivor would be counted in the second layout.
    for (TrafficCar* c : cars()) c->gameObject().destroy();
    pool->gameObject().destroy();
    frames(1);
    ASSERT_EQ(TrafficCar::findFirst(), nullptr);

    Random::global().reseed(77);
    Object& p = Object::create("TrafficPooling");
    // The fixture's pool pointer refers to the destroyed pool from here on, so helpers that read
    // it, such as inALane, must not be used below.
    p.addComponent<TrafficPool>().player = &player->gameObject();
    frames(1, 0.02);
    const auto b = layout();
    ASSERT_EQ(a.size(), b.size());
    // Cars are matched by index, so the same seed must also give the same order from findAll.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_FLOAT_EQ(a[i].x, b[i].x);
        EXPECT_NEAR(a[i].ahead, b[i].ahead, 1e-2);
        EXPECT_FLOAT_EQ(a[i].speed, b[i].speed);
    }
}

TEST_F(TrafficPoolTest, EveryCarCarriesARearTriggerAndAFoldedParachute) {
    frames(2);
    TrafficCar* car = &need(TrafficCar::findFirst());
    Object& rear = car->rearTrigger();
    EXPECT_EQ(rear.name, "BackCollision");
    EXPECT_EQ(rear.parent(), &car->gameObject());
    EXPECT_TRUE(need(rear.getComponent<BoxCollider>()).isTrigger());
    // Traffic drives toward +z, so a smaller z puts the trigger at the tail, where a faster player
    // arrives first.
    EXPECT_LT(rear.transform.position().z, car->transform().position().z);

    Object& chute = car->parachute();
    EXPECT_EQ(chute.name, "Parachute");
    EXPECT_FALSE(chute.activeSelf());
    ASSERT_GE(chute.childCount(), 2u);
    EXPECT_EQ(chute.child(0), &car->canopy(0));
    EXPECT_EQ(chute.child(1), &car->canopy(1));
    for (int i = 0; i < 2; ++i) {
        // Zero x and y scale fold the half away to nothing, while z already has its full 100.
        EXPECT_EQ(car->canopy(i).transform.localScale(), Vec3(0, 0, 100));
        need(car->canopy(i).getComponent<Visual>());
    }
    // Shown, a canopy half is a few metres across, not a hundred.
    car->canopy(0).transform.setLocalScale(Vec3(100));
    const Vec3 span = need(car->canopy(0).getComponent<Visual>()).size * car->canopy(0).transform.lossyScale();
    EXPECT_GT(span.x, 1.0f);
    EXPECT_LT(span.x, 3.0f);
}

TEST_F(TrafficPoolTest, PlayerDrivingIntoAFrozenCarEntersItsRearTrigger) {
    // Lowered before the first step so that just one car is built, and no other can be hit
    // instead.
    pool->baseCount = 1;
    frames(2);
    TrafficCar* car = &need(TrafficCar::findFirst());
    car->setFrozen(true);
    Object& body = player->gameObject();
    // From 20 m behind a standing car, the player needs about 0.6 s at 33.3 m/s, so one second
    // covers the whole approach.
    body.transform.setPosition(Vec3(car->transform().position().x, pool->roadY, car->transform().position().z - 20));
    Object& hit = Object::create("PlayerCollider", &body);
    // The tag sits on the child that owns the collider. The probe tests the collider's own tag,
    // and the root is left untagged.
    hit.tag = "Player";
    hit.addComponent<BoxCollider>(Vec3(2, 1.4f, 4.2f));
    advance(1.0);
    EXPECT_EQ(need(car->rearTrigger().getComponent<RearProbe>()).playerHits, 1);
}

}  // namespace
}  // namespace lr
