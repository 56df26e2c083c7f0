#include "scenes/gameplay_trains.h"

#include "hazards/bear_trap.h"
#include "hazards/bear_trap_manager.h"
#include "hazards/oil_trap.h"
#include "hazards/oil_trap_manager.h"
#include "hazards/ramp.h"
#include "hazards/ramps_manager.h"
#include "hazards/train.h"
#include "hazards/train_manager.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "run/items_spawn_manager.h"
#include "scenes/scene_widgets.h"
#include "vehicle/player_car.h"

namespace lr {

using namespace scene;

namespace {

constexpr Rgba kRail{0.36f, 0.27f, 0.2f, 1};
constexpr Rgba kTrainRed{0.7f, 0.12f, 0.1f, 1};
constexpr Rgba kRampYellow{0.95f, 0.78f, 0.12f, 1};
constexpr Rgba kTrapSteel{0.45f, 0.47f, 0.5f, 1};
constexpr Rgba kOilBlack{0.04f, 0.04f, 0.05f, 0.92f};
constexpr Rgba kWarningOrange{1, 0.5f, 0.05f, 1};

Visual& box(Object& o, const Rgba& color, const Vec3& size, std::string label = {}) {
    auto& v = o.addComponent<Visual>();
    v.color = color;
    v.size = size;
    v.label = std::move(label);
    return v;
}

// The train and its track. Sizes are in the track's frame: its scale is 2.1302 x
// 0.30555 x 400 when unrolled, so the train's 0.05 of local z is about 20 m long, more
// than the train moves against the car in one physics step.
void buildTrain(Object& root) {
    Object& managerObject = Object::create("TrainManager", &root);
    auto& trains = managerObject.addComponent<TrainManager>();

    Object& track = Object::create("TrainTrack", &root);
    track.transform.setLocalScale(TrainManager::kRolledUp);
    box(track, kRail, {1, 0.1f, 1});

    Object& train = Object::create("Train", &track);
    train.transform.setLocalPosition({0, 5, 0.5f});
    train.addComponent<Train>();
    train.addComponent<BoxCollider>(Vec3(0.9f, 10, 0.05f), true);
    box(train, kTrainRed, {0.9f, 10, 0.05f}, "TRAIN");

    trains.TrainTrack = &track;
    trains.Train = &train;
    trains.possibleXMovements = {-6, -3, 0, 3, 6};
    trains.smoothTime = 5;
    trains.trackToTrainTime = 2;
    trains.trainSpeed = 4;
}

void buildRamps(Object& root, Object& screen) {
    // The manager's own scale is the warning's timer: the sign lives on the screen.
    Object& managerObject = Object::create("RampsManager", &root);
    auto& ramps = managerObject.addComponent<RampsManager>();
    UiImage& sign = makeImage("RampsWarningSign", screen, Place::centre({0, 200}, {560, 120}), kWarningOrange);
    sign.raycastTarget = false;
    makeText("Label", sign.gameObject(), Place::fill(), "RAMP AHEAD!", 64, colours::kInk);
    sign.gameObject().setActive(false);
    ramps.RampsWarningSign = &sign.gameObject();
    ramps.RampTemplate = makeRamp;
    ramps.possibleXMovements = {-6, -3, 0, 3, 6};
    ramps.DistanceToPlayer = 120;
}

void buildBearTrap(Object& root, Object& screen) {
    Object& managerObject = Object::create("BearTrapManager", &root);
    auto& traps = managerObject.addComponent<BearTrapManager>();
    traps.BearTrapTemplate = makeBearTrap;
    traps.DistanceToPlayer = 90;
    traps.LockBreakPower = 0.1f;
    // About two taps a second just hold the bar; five free the car in some three seconds.
    traps.lockStrength = 0.004f;

    Object& ui = makePanel("BreakTrapUI", screen, Place::fill());
    makeText("BreakTrapTitle", ui, Place::centre({0, 300}, {800, 100}), "TAP TO BREAK FREE!", 64,
             colours::kWhite);
    makeImage("LockFillBackground", ui, Place::centre({0, 180}, {620, 60}), Rgba{0, 0, 0, 0.6f}).raycastTarget =
        false;
    UiImage& bar = makeImage("LockFillAmountImage", ui, Place::centre({0, 180}, {620, 60}), colours::kAmber);
    bar.raycastTarget = false;
    bar.setFillAmount(0);
    BearTrapManager* target = &traps;
    makeButton("BreakLockButton", ui, Place::centre({0, -150}, {420, 220}), "TAP!", colours::kRed,
               [target] { target->BreakLock(); }, &traps);
    traps.LockFillAmountImage = &bar;
    traps.BreakTrapUI = &ui;
}

void buildOilTrap(Object& root, Object& screen) {
    Object& managerObject = Object::create("OilTrapManager", &root);
    auto& oil = managerObject.addComponent<OilTrapManager>();
    UiImage& splash = makeImage("OilImageUI", screen, Place::fill(), kOilBlack);
    splash.raycastTarget = false;
    oil.OilImageUI = &splash;
    oil.OilTrapTemplate = makeOilPatch;
    oil.possibleXMovements = {-6, -3, 0, 3, 6};
    oil.DistanceToPlayer = 90;
}

}  // namespace

Object& makeRamp(Object* parent) {
    ConstructionScope scope;
    Object& ramp = Object::create("Ramp", parent);
    ramp.addComponent<Ramp>();
    auto& trigger = ramp.addComponent<BoxCollider>(Vec3(2.6f, 1, 2), true);
    trigger.setCenter({0, 0.5f, 0});
    Object& deck = Object::create("Deck", &ramp);
    deck.transform.setLocalPosition({0, 0.4f, 0});
    deck.transform.setLocalEulerAngles({-15, 0, 0});
    box(deck, kRampYellow, {2.6f, 0.2f, 3.2f}, "RAMP");
    return ramp;
}

Object& makeBearTrap(Object* parent) {
    ConstructionScope scope;
    Object& trap = Object::create("BearTrap", parent);
    auto& bt = trap.addComponent<BearTrap>();
    auto& trigger = trap.addComponent<BoxCollider>(Vec3(2.4f, 1, 1.6f), true);
    trigger.setCenter({0, 0.5f, 0});
    Object& jaws = Object::create("Jaws", &trap);
    jaws.transform.setLocalPosition({0, 0.15f, 0});
    box(jaws, kTrapSteel, {2.0f, 0.3f, 1.2f}, "TRAP");

    Object& cam = Object::create("BearTrapCamera", &trap);
    cam.addComponent<Camera>();
    Object& ref = Object::create("ReferencePosition", &trap);
    // Low and close behind the car, looking down at the jaws.
    ref.transform.setLocalPosition({0, 5, -8});
    ref.transform.setLocalEulerAngles({30, 0, 0});
    bt.bearTrapCamera = &cam;
    bt.reFerencePosition = &ref;
    return trap;
}

Object& makeOilPatch(Object* parent) {
    ConstructionScope scope;
    Object& patch = Object::create("OilTrap", parent);
    patch.addComponent<OilTrap>();
    auto& trigger = patch.addComponent<BoxCollider>(Vec3(2.4f, 1, 3), true);
    trigger.setCenter({0, 0.5f, 0});
    box(patch, kOilBlack, {2.4f, 0.05f, 3}, "OIL");
    return patch;
}

void TrapPlacer::fixedUpdate() {
    const ItemsSpawnManager* schedule = ItemsSpawnManager::instance;
    const PlayerCar* car = PlayerCar::instance;
    if (!schedule || !schedule->startSpawningItems || !car || Spacing <= 0) return;
    const float carZ = car->transform().position().z;
    if (!armed_) {
        armed_ = true;
        nextAtZ = carZ + Spacing;
        return;
    }
    if (carZ < nextAtZ) return;
    nextAtZ = carZ + Spacing;
    // A held car gets no second trap in front of it.
    if (const BearTrapManager* traps = BearTrapManager::instance; traps && traps->isLock) return;
    if (oilNext) {
        if (OilTrapManager* oil = OilTrapManager::instance) oil->SendOilTrap();
    } else if (BearTrapManager* traps = BearTrapManager::instance) {
        traps->SendBearTrap();
    }
    oilNext = !oilNext;
}

void buildGameplayTrains(Object& sceneRoot) {
    ConstructionScope scope;
    Object* screen = sceneRoot.find("GameplayPanel");
    if (!screen) screen = &makeScreen("TrainsScreen", 1, &sceneRoot);
    buildTrain(sceneRoot);
    buildRamps(sceneRoot, *screen);
    buildOilTrap(sceneRoot, *screen);
    buildBearTrap(sceneRoot, *screen);
    Object::create("TrapPlacer", &sceneRoot).addComponent<TrapPlacer>();
}

}  // namespace lr
