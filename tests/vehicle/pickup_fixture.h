#pragma once
// A road with the whole car, its camera, sun and traffic, and every pickup and power
// the scene builds; helpers to put items where the car will meet them.
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "scenes/gameplay_pickups.h"
#include "scenes/gameplay_player_car.h"
#include "scenes/scene_widgets.h"
#include "support/world.h"
#include "vehicle/coin.h"
#include "vehicle/coins_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/magnet_manager.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/pickable_pooling_manager_instances.h"
#include "vehicle/player_car.h"
#include "vehicle/pool_collector.h"

#include <algorithm>
#include <stdexcept>

namespace lr::test {

class PickupTest : public WorldTest {
protected:
    PickupTest() {
        Prefs::resetForTests();
        PlayerCarLinks::reset();
        CoinLinks::reset();
    }
    ~PickupTest() override {
        PlayerCarLinks::reset();
        CoinLinks::reset();
    }

    /// The scene's parts the pickups lean on, then the pickups; runs the first frame.
    void buildScene() {
        {
            ConstructionScope scope;
            root = &Object::create("Gameplay");
            GameplayParts parts;
            parts.root = root;
            parts.sun = &Object::create("Sun", root).addComponent<Light>();
            carObject = &makePlayerCar(root);
            parts.car = carObject;
            parts.playerCar = carObject->getComponent<PlayerCar>();
            Object& cam = Object::create("MainCamera", root);
            parts.camera = &cam.addComponent<Camera>();
            parts.carCamera = &cam.addComponent<CarCamera>();
            parts.carCamera->target = carObject;
            auto& traffic = Object::create("TrafficPool", root).addComponent<TrafficPool>();
            traffic.player = carObject;
            traffic.setEnabled(false);
            parts.traffic = &traffic;
            parts.panel = &scene::makeScreen("GameplayPanel", 1, root);
            buildGameplayPickups(parts);
        }
        frames(1);
    }

    static PickablePoolingManagerInstances& pools() {
        if (!PickablePoolingManagerInstances::instance) throw std::runtime_error("no pools");
        return *PickablePoolingManagerInstances::instance;
    }
    template <class T>
    static T& the(T* p) {
        if (!p) throw std::runtime_error("missing controller");
        return *p;
    }
    PlayerCar& car() const { return the(PlayerCar::instance); }
    float carZ() const { return car().transform().position().z; }

    /// Stops every cycle and takes every placed copy back, so only what a test places is out.
    static void quietPools() {
        for (auto* w : {&pools().CoinsPickablePoolingManager, &pools().FuelPickablePoolingManager,
                        &pools().NitroPickablePoolingManager, &pools().MagnetPickablePoolingManager}) {
            PickablePoolingManager& p = the(w->get());
            p.isCycle = false;
            const auto placed = p.PoolActive;
            for (const auto& c : placed) p.AddObjectToDeactivatedPool(c.get());
        }
    }
    /// Places an idle copy of the pool, as a pass would, at (x, car z + ahead), active.
    Object& putOut(PickablePoolingManager& pool, float x, float ahead) {
        if (pool.PoolDeActive.empty()) throw std::runtime_error("no idle copy");
        Object& copy = the(pool.PoolDeActive.front().get());
        pool.PoolDeActive.erase(pool.PoolDeActive.begin());
        pool.PoolActive.emplace_back(&copy);
        copy.transform.setPosition(Vec3(x, pool.yPosition, carZ() + ahead));
        copy.setActive(true);
        return copy;
    }
    static bool idleIn(const PickablePoolingManager& pool, const Object& o) {
        return std::any_of(pool.PoolDeActive.begin(), pool.PoolDeActive.end(),
                           [&](const Weak<Object>& w) { return w.is(&o); });
    }
    /// One physics step (0.02 s of scaled time, nothing left over).
    void step() { engine.tick(Engine::kFixedStep); }

    Object* root = nullptr;
    Object* carObject = nullptr;
};

}  // namespace lr::test
