/*
 * Gives the tests a fixture that loads its world as a real scene: the constructor clears the saved
 * settings and the sound records, registers build() as the scene's builder, loads it and steps two
 * frames, so a test body starts with running components. Tests then reach the managers through
 * accessors that look up the static instance at each call and throw by name when it is missing.
 */
#pragma once
// A small gameplay world for trains, traps and ramps: the run controller with its
// camera, the whole player car with the lane controls, the fuel drain, the sound
// effects, and the scene part under test.
#include "hazards/bear_trap.h"
#include "hazards/bear_trap_manager.h"
#include "hazards/oil_trap.h"
#include "hazards/oil_trap_manager.h"
#include "hazards/ramp.h"
#include "hazards/ramps_manager.h"
#include "hazards/train.h"
#include "hazards/train_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "run/level_manager.h"
#include "scenes/gameplay_controls.h"
#include "scenes/gameplay_player_car.h"
#include "scenes/gameplay_trains.h"
#include "scenes/scene_widgets.h"
#include "shell/sound_manager.h"
#include "support/world.h"
#include "vehicle/controller_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/player_car.h"

#include <stdexcept>
#include <string>

namespace lr::test {

// The name goes into the exception text, so a failed test says which part was absent.
template <class T>
T& mustHave(T* p, const char* what) {
    if (!p) throw std::runtime_error(std::string("missing: ") + what);
    return *p;
}

class TrainWorld : public WorldTest {
protected:
    TrainWorld() {
        Prefs::resetForTests();
        AudioBackend::reset();
        SoundManager::clearEffectRecord();
        // These settings stand for a launch with the tutorial already done. They must be in place
        // before the scene loads, and after the reset, which would wipe them.
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        engine.registerScene(3, "TrainWorld", [this] { build(); });
        engine.loadSceneImmediate(3);
        frames(2);
    }
    ~TrainWorld() override {
        // Cleared again on the way out, so that a volume or a record left by one test does not
        // reach the next.
        Prefs::resetForTests();
        AudioBackend::reset();
    }

    void build() {
        Object& root = Object::create("Gameplay");
        level = &root.addComponent<LevelManager>();
        Object::create("SoundManager", &root).addComponent<SoundManager>();
        Object& canvas = scene::makeScreen("GameplayPanel", 0, &root);
        buildGameplayControls(canvas);
        // The car comes before the camera, which takes it as its target.
        carObject = &makePlayerCar(&root);
        Object& cam = Object::create("MainCamera", &root);
        auto& lens = cam.addComponent<Camera>();
        // The trap's close-up camera is checked against this same 55.
        lens.setFieldOfView(55);
        auto& follow = cam.addComponent<CarCamera>();
        follow.target = carObject;
        level->carCamera = &follow;
        level->MainCamera = &cam;
        level->MainCameraCompopnent = &lens;
        fuel = &Object::create("FuelManager", &root).addComponent<FuelManager>();
        GameplayParts parts;
        parts.root = &root;
        parts.panel = &canvas;
        // Comes last, once the root and the panel it is handed exist.
        buildGameplayTrains(parts);
    }

    PlayerCar& car() { return mustHave(PlayerCar::instance, "PlayerCar"); }
    TrainManager& trains() { return mustHave(TrainManager::instance, "TrainManager"); }
    RampsManager& ramps() { return mustHave(RampsManager::instance, "RampsManager"); }
    BearTrapManager& bearTraps() { return mustHave(BearTrapManager::instance, "BearTrapManager"); }
    OilTrapManager& oil() { return mustHave(OilTrapManager::instance, "OilTrapManager"); }
    VehicleController& vehicle() { return mustHave(car().vehicleController.get(), "vehicleController"); }
    float carZ() { return carObject->transform.position().z; }
    // Searches the whole log and counts a line once, however often the text occurs in it.
    static int linesWith(std::string_view text) {
        int n = 0;
        for (const std::string& l : Log::lastLines(Log::count())) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    // Set by build() and not owned here: the objects belong to the loaded scene.
    LevelManager* level = nullptr;
    Object* carObject = nullptr;
    FuelManager* fuel = nullptr;
};

}  // namespace lr::test
