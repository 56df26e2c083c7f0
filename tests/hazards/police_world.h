#pragma once
// A small gameplay world for the police and the rear-end hits: the run controller with
// its camera, destroyed-car text and explosion template, the whole player car with the
// lane controls, a traffic pool whose every car carries the rear trigger, and the
// police part of the scene.
#include "hazards/back_collision.h"
#include "hazards/police_car.h"
#include "hazards/police_car_manager.h"
#include "platform/audio/audio.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "run/level_manager.h"
#include "scenes/gameplay_controls.h"
#include "scenes/gameplay_player_car.h"
#include "scenes/gameplay_police.h"
#include "scenes/scene_widgets.h"
#include "shell/sound_manager.h"
#include "support/world.h"
#include "vehicle/controller_manager.h"
#include "vehicle/player_car.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace lr::test {

/// The live target of a pointer or handle; a missing one fails the test instead of crashing it.
template <class T>
T& must(T* p, const char* what) {
    if (!p) throw std::runtime_error(std::string("missing: ") + what);
    return *p;
}

class PoliceWorld : public WorldTest {
protected:
    PoliceWorld() {
        Prefs::resetForTests();
        AudioBackend::reset();
        SoundManager::clearEffectRecord();
        // A later launch with the tutorial behind the player.
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        engine.registerScene(3, "PoliceWorld", [this] { build(); });
        engine.loadSceneImmediate(3);
        frames(2);  // the pool builds its cars at its first step
        must(ControllerManager::instance, "controls").canUseControls = true;
    }
    ~PoliceWorld() override {
        Prefs::resetForTests();
        AudioBackend::reset();
    }

    void build() {
        Object& root = Object::create("Gameplay");
        level = &root.addComponent<LevelManager>();
        Object& canvas = scene::makeScreen("Canvas", 0, &root);
        buildGameplayControls(canvas);
        carObject = &makePlayerCar(&root);
        Object& cam = Object::create("MainCamera", &root);
        auto& follow = cam.addComponent<CarCamera>();
        follow.target = carObject;
        level->carCamera = &follow;
        level->destoryedCarsText =
            &scene::makeText("DestroyedCarsText", canvas, scene::Place::centre({0, 0}, {300, 60}), "0", 40,
                             scene::colours::kWhite);
        Object& explosion = Object::create("ExplosionFireParticles", &root, false);
        explosion.addComponent<Effect>().duration = 1.5f;
        level->ExplosionFireParticles = &explosion;
        Object& traffic = Object::create("TrafficPool", &root);
        pool = &traffic.addComponent<TrafficPool>();
        pool->player = carObject;
        pool->baseCount = 3;
        pool->extraBatchSize = 2;
        pool->onCarCreated = attachBackCollision;
        GameplayParts parts;
        parts.root = &root;
        buildGameplayPolice(parts);
    }

    LevelManager& run() { return must(LevelManager::instance, "LevelManager"); }
    PlayerCar& car() { return must(PlayerCar::instance, "PlayerCar"); }
    PoliceCarManager& police() { return must(PoliceCarManager::instance, "PoliceCarManager"); }
    Object& policeObject() { return must(police().PoliceCarObject.get(), "PoliceCarObject"); }
    PoliceCar& policeCar() { return must(police().policeCar.get(), "policeCar"); }
    Collider& policeCollider() {
        Object& first = must(policeObject().child(0), "police collider child");
        return must(first.getComponent<Collider>(), "police collider");
    }
    Vec3 carPosition() { return car().transform().position(); }

    /// Puts the car in a lane at once, and its lane index with it.
    void putCarInLane(int lane) {
        car().x = lane;
        Vec3 p = carPosition();
        p.x = car().possibleXMovements[static_cast<std::size_t>(lane)];
        car().transform().setPosition(p);
    }

    std::vector<TrafficCar*> trafficCars() {
        std::vector<TrafficCar*> out;
        TrafficCar::findAll(out);
        return out;
    }
    /// The first traffic car, put `ahead` metres in front of the player car at the given
    /// world x; the rest are moved far up the road, out of the way.
    TrafficCar& trafficAt(float x, float ahead) {
        std::vector<TrafficCar*> cars = trafficCars();
        if (cars.empty()) throw std::runtime_error("no traffic");
        const Vec3 p = carPosition();
        for (std::size_t i = 1; i < cars.size(); ++i)
            cars[i]->transform().setPosition({cars[i]->transform().position().x, 1.15f, p.z + 3000 + 50.f * i});
        cars[0]->transform().setPosition({x, 1.15f, p.z + ahead});
        return *cars[0];
    }
    /// In front of the car, its rear trigger already over the car's nose.
    TrafficCar& trafficOnTheNose() { return trafficAt(carPosition().x, 4.5f); }

    static BackCollision& rearOf(TrafficCar& t) { return must(t.rearTrigger().getComponent<BackCollision>(), "rear"); }
    static int soundsPlayed(int clip) {
        int n = 0;
        for (const SoundEffectRecord& r : SoundManager::lastEffects(64)) n += r.clip == clip ? 1 : 0;
        return n;
    }

    LevelManager* level = nullptr;
    Object* carObject = nullptr;
    TrafficPool* pool = nullptr;
};

}  // namespace lr::test
