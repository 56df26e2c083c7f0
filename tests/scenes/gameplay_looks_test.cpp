// The player's car as the player sees it through a run of the real gameplay scene:
// the garage's car in its own colours before and after each thing that happens to it,
// an outline that no traffic car has, and traffic never in the player's colour.
#include "platform/backends/software/software_renderer.h"
#include "platform/frame/frame_draw_list.h"
#include "platform/kits/racing.h"
#include "platform/render/render.h"
#include "platform/render/screen.h"
#include "run/items_spawn_manager.h"
#include "run/level_manager.h"
#include "scenes/gameplay_looks.h"
#include "shell/flow_world.h"
#include "vehicle/car_catalog.h"
#include "vehicle/coins_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/pickable_pooling_manager_instances.h"
#include "vehicle/player_car.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace lr::test {
namespace {

float distance(const Rgba& a, const Rgba& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

Rgba toRgba(Rgba8 p) { return {p.r / 255.f, p.g / 255.f, p.b / 255.f, 1}; }

// A colour's hue as its share of each channel: light and shade change the level, not this.
Rgba chroma(const Rgba& c) {
    const float sum = std::max(c.r + c.g + c.b, 1e-3f);
    return {c.r / sum, c.g / sum, c.b / sum, 1};
}

class CarLooksTest : public FlowTest {
protected:
    CarLooksTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        Prefs::setInt("CurrentMode", 1);  // endless: no objective ends the run meanwhile
        LevelManager::isrestart = false;
    }

    void enterWith(int carNumber) {
        Prefs::setInt("CurrentCar", carNumber);
        engine.loadSceneImmediate(kSceneGameplay);
        advance(6);  // the count-down is over, the traffic out, the car dissolved in
        ASSERT_NE(PlayerCar::instance, nullptr);
        // Only what the test does happens to the car: no hazard is sent, the tank stays full.
        ASSERT_NE(ItemsSpawnManager::instance, nullptr);
        ItemsSpawnManager::instance->startSpawningItems = false;
        refuel();
    }
    static void refuel() {
        if (FuelManager* fuel = FuelManager::instance) fuel->fuel = 100;
    }
    PlayerCar& car() { return *PlayerCar::instance; }
    Object& carObject() { return car().gameObject(); }

    // What the screen shows at two spots of the body: its rear deck behind the cabin,
    // and the cabin's roof. Sampled at phone size, where each lands this frame.
    struct Look {
        Rgba deck, roof;
    };
    Look look() {
        DrawList dl;
        buildDrawList(dl);
        SoftwareRenderer r(540, 960);
        EXPECT_TRUE(r.ok()) << r.error();
        r.draw(dl);
        const Visual& body = live(car().PlayerCarMeshRenderer);
        const Object* cabinObject = body.gameObject().find("Cabin");
        const Visual* cabin = cabinObject ? cabinObject->getComponent<Visual>() : nullptr;
        EXPECT_NE(cabin, nullptr);
        // The car's frame: local +y runs to the back, +z up.
        const Vec3 deck = body.transform().transformPoint(Vec3(0, 0.38f * body.size.y, 0.5f * body.size.z));
        // Off the middle, where the hatchback carries a dark roof box.
        const Vec3 roof =
            cabin ? cabin->transform().transformPoint(Vec3(0.38f * cabin->size.x, 0, 0.5f * cabin->size.z)) : deck;
        const auto at = [&](const Vec3& world) {
            const Projected p = projectPoint(*Camera::main(), world);
            EXPECT_TRUE(p.visible);
            return toRgba(r.pixel(static_cast<int>(p.x / 2), static_cast<int>(p.y / 2)));
        };
        return {at(deck), at(roof)};
    }

    // The look is the garage car's own: its hue, nearer it than any other car's.
    static void expectCarsOwn(const Rgba& seen, int carNumber, const char* where) {
        const Rgba own = chroma(findCar(carNumber)->color);
        for (const CarInfo& other : carCatalog()) {
            if (other.number == carNumber) continue;
            EXPECT_LT(distance(chroma(seen), own), distance(chroma(seen), chroma(other.color)))
                << where << " of car " << carNumber << " reads as car " << other.number << ": " << seen.r << ","
                << seen.g << "," << seen.b;
        }
    }
    // The same colours as before, whatever the day and night cycle did to the light
    // meanwhile: the hue of each spot is the one it had (within what 8 bits keep of a
    // dark night pixel; the coin plate over the deck was 0.34 off).
    static void expectSame(const Look& before, const Look& after, const std::string& event) {
        EXPECT_LT(distance(chroma(before.deck), chroma(after.deck)), 0.1f)
            << "the deck after " << event << ": " << after.deck.r << "," << after.deck.g << "," << after.deck.b;
        EXPECT_LT(distance(chroma(before.roof), chroma(after.roof)), 0.1f)
            << "the roof after " << event << ": " << after.roof.r << "," << after.roof.g << "," << after.roof.b;
    }

    std::vector<TrafficCar*> traffic() {
        std::vector<TrafficCar*> out;
        TrafficCar::findAll(out);
        return out;
    }
    // Puts a traffic car in the car's lane a few metres ahead, its rear trigger over the nose.
    void rearEndATrafficCar() {
        std::vector<TrafficCar*> cars = traffic();
        ASSERT_FALSE(cars.empty());
        const Vec3 p = carObject().transform.position();
        cars[0]->transform().setPosition({p.x, 1.15f, p.z + 4.5f});
    }
    // Puts a pickup of the pool in the car's path.
    static void putInPath(PickablePoolingManager& pool, const Vec3& carAt) {
        for (const Weak<Object>& copy : pool.PoolActive)
            if (Object* o = copy.get(); o && o->activeInHierarchy()) {
                o->transform.setPosition({carAt.x, o->transform.position().y, carAt.z + 5});
                return;
            }
        ADD_FAILURE() << "no pickup out on the road";
    }
};

TEST_F(CarLooksTest, TheGarageCarKeepsItsOwnColoursThroughEverythingThatHappensToIt) {
    enterWith(1);
    const Look fresh = look();
    expectCarsOwn(fresh.deck, 1, "the deck");
    expectCarsOwn(fresh.roof, 1, "the roof");

    struct Event {
        const char* name;
        std::function<void()> happen;
        double seconds;  // until it is over and its own effects have played out
    };
    ASSERT_NE(PickablePoolingManagerInstances::instance, nullptr);
    PickablePoolingManagerInstances& pools = *PickablePoolingManagerInstances::instance;
    const Event events[] = {
        {"a rear-end hit that costs coins",
         [&] {
             CoinsManager::instance->coinsCollected = 25;
             rearEndATrafficCar();
         },
         2},
        {"a coin collected", [&] { putInPath(live(pools.CoinsPickablePoolingManager), carObject().transform.position()); }, 2},
        {"a nitro", [&] { NitroManager::instance->GiveNitroBoost(); }, 7},
        {"a respawn", [&] { LevelManager::instance->Respawn(); }, 3},
        {"the plane's return", [&] { car().Fly(10); }, 12.5},
        {"the saucer's return", [&] { car().UFO(10); }, 12.5},
        {"the fire truck's return", [&] { car().FireTruck(10); }, 12.5},
        {"the ram's return", [&] { car().RamBody(10); }, 12.5},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.name);
        refuel();
        e.happen();
        advance(e.seconds);
        ASSERT_TRUE(carObject().activeInHierarchy());
        expectSame(fresh, look(), e.name);
    }
}

// Every visual of a traffic car, itself and its parts.
std::vector<Visual*> looksOf(TrafficCar& t) {
    std::vector<Visual*> out;
    t.gameObject().getComponentsInChildren(out, true);
    return out;
}

bool isOutline(const Rgba& c) { return distance(c, kPlayerOutline) < 1e-3f && std::abs(c.a - kPlayerOutline.a) < 1e-3f; }

int outlineQuads() {
    DrawList dl;
    buildDrawList(dl);
    int n = 0;
    for (const DrawCmd& c : dl.cmds()) n += c.kind == DrawKind::Quad && isOutline(c.color) ? 1 : 0;
    return n;
}

TEST_F(CarLooksTest, EachGarageCarIsTheOnlyOneInItsColourAndTheOnlyOneOutlined) {
    for (const CarInfo& info : carCatalog()) {
        SCOPED_TRACE(info.name);
        enterWith(info.number);
        const Look fresh = look();
        expectCarsOwn(fresh.deck, info.number, "the deck");
        std::vector<TrafficCar*> cars = traffic();
        ASSERT_GE(cars.size(), 5u);
        int onScreen = 0;
        for (TrafficCar* t : cars) {
            // The body's paint: the car's own visual and its lower body; glass, lamps and
            // tyres are the same on every car.
            const Visual* paint = t->gameObject().getComponent<Visual>();
            ASSERT_NE(paint, nullptr);
            EXPECT_GE(distance(paint->color, info.color), kTrafficColourDistance)
                << "a traffic car in the player's " << info.name << " colour";
            const Object* lower = t->gameObject().find("Body");
            const Visual* lowerPaint = lower ? lower->getComponent<Visual>() : nullptr;
            ASSERT_NE(lowerPaint, nullptr);
            EXPECT_GE(distance(lowerPaint->color, info.color), kTrafficColourDistance);
            for (const Visual* v : looksOf(*t)) EXPECT_EQ(v->outlineColor.a, 0.f) << "an outlined traffic car";
            const Projected p = projectPoint(*Camera::main(), t->transform().position());
            onScreen += p.visible && p.x > 0 && p.x < kRefWidth && p.y > 0 && p.y < Screen::refHeight() ? 1 : 0;
        }
        // On the screen: the player's car is outlined, and with it gone no outline is left
        // although traffic is in view.
        EXPECT_GT(outlineQuads(), 0);
        ASSERT_GT(onScreen, 0);
        carObject().setActive(false);
        EXPECT_EQ(outlineQuads(), 0);
        carObject().setActive(true);
        // A rear-end hit leaves every car its own colours too.
        CoinsManager::instance->coinsCollected = 25;
        rearEndATrafficCar();
        advance(2);
        expectSame(fresh, look(), "a rear-end hit");
    }
}

}  // namespace
}  // namespace lr::test
