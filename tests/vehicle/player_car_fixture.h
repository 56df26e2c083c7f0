#pragma once
// A road with the whole player car on it, and the car's links to later controllers
// recorded instead of acted on.
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "scenes/gameplay_player_car.h"
#include "support/world.h"
#include "vehicle/fake_shadow.h"
#include "vehicle/player_car.h"

#include <stdexcept>

namespace lr::test {

/// The live target of a handle; a dead one fails the test instead of crashing it.
template <class T>
T& live(const Weak<T>& w) {
    T* p = w.get();
    if (!p) throw std::runtime_error("handle target is gone");
    return *p;
}

class PlayerCarTest : public WorldTest {
protected:
    PlayerCarTest() {
        Prefs::resetForTests();
        PlayerCarLinks::reset();
        PlayerCarLinks::setConsumeFuel = [this](bool on) { consumeFuel = on; };
        PlayerCarLinks::setCanHitByTrain = [this](bool on) { canHitByTrain = on; };
        PlayerCarLinks::applyNitroNoNitroEffect = [this] { ++nitros; };
        PlayerCarLinks::onlyDisableTankNow = [this] { ++tankStops; };
    }
    ~PlayerCarTest() override { PlayerCarLinks::reset(); }

    /// Builds the car under a road root and runs its first frame.
    PlayerCar& buildCar() {
        road = &Object::create("Road");
        carObject = &makePlayerCar(road);
        frames(1);
        return car();
    }
    PlayerCar& car() const {
        if (!PlayerCar::instance) throw std::runtime_error("no PlayerCar");
        return *PlayerCar::instance;
    }
    static float dissolve(const std::shared_ptr<Material>& m) { return m->getFloat(PlayerCar::kDissolve, -1); }
    static bool active(const Weak<Object>& o) {
        const Object* p = o.get();
        return p && p->activeSelf();
    }

    Object* road = nullptr;
    Object* carObject = nullptr;
    bool consumeFuel = true;
    bool canHitByTrain = true;
    int nitros = 0;
    int tankStops = 0;
};

}  // namespace lr::test
