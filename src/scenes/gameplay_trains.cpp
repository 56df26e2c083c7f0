#include "scenes/gameplay_trains.h"

#include "hazards/bear_trap.h"
#include "hazards/bear_trap_manager.h"
#include "hazards/oil_trap.h"
#include "hazards/oil_trap_manager.h"
#include "hazards/ramp.h"
#include "hazards/ramps_manager.h"
#include "hazards/train.h"
#include "hazards/train_manager.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "run/items_spawn_manager.h"
#include "scenes/gameplay_layout.h"
#include "scenes/scene_widgets.h"
#include "vehicle/player_car.h"
#include "scenes/detail/scene_parts.h"

#include <algorithm>
#include <cmath>

namespace lr {

using namespace scene;

namespace {

constexpr Rgba kRail{0.36f, 0.27f, 0.2f, 1};
constexpr Rgba kBallast{0.46f, 0.4f, 0.33f, 1};
constexpr Rgba kSleeper{0.28f, 0.17f, 0.09f, 1};
constexpr Rgba kSteel{0.78f, 0.8f, 0.84f, 1};
constexpr Rgba kTrainRed{0.7f, 0.12f, 0.1f, 1};
constexpr Rgba kTrainRoof{0.32f, 0.34f, 0.38f, 1};
constexpr Rgba kTrainYellow{1, 0.8f, 0.1f, 1};
constexpr Rgba kTrainGlass{0.06f, 0.08f, 0.12f, 1};
constexpr Rgba kHeadBeam{1, 0.95f, 0.6f, 0.35f};
constexpr Rgba kRampYellow{0.95f, 0.78f, 0.12f, 1};
constexpr Rgba kStripeBlack{0.06f, 0.06f, 0.06f, 1};
constexpr Rgba kTrapSteel{0.45f, 0.47f, 0.5f, 1};
constexpr Rgba kTrapDark{0.18f, 0.19f, 0.2f, 1};
constexpr Rgba kTooth{0.92f, 0.92f, 0.88f, 1};
constexpr Rgba kTrapPan{0.95f, 0.3f, 0.08f, 1};
constexpr Rgba kOilBlack{0.04f, 0.04f, 0.05f, 0.92f};
constexpr Rgba kOilSheen{0.35f, 0.15f, 0.55f, 0.55f};
constexpr Rgba kOilSheenBlue{0.1f, 0.4f, 0.55f, 0.45f};
constexpr Rgba kWarningOrange{1, 0.5f, 0.05f, 1};

// Parts of the track and the train are placed in metres of the unrolled track, whose
// frame is stretched by its scale.
Visual& trackPart(const char* name, Object& parent, const Vec3& atMetres, const Rgba& colour, const Vec3& sizeMetres,
                  VisualShape shape = VisualShape::Box) {
    const Vec3 s = TrainManager::kUnrolled;
    return box(part(name, parent, atMetres / s), colour, sizeMetres / s, {}, shape);
}

// Sleepers across and two shining rails on a gravel bed: it reads as a railway the
// moment it unrolls, before the train comes.
void dressTrack(Object& track) {
    const float half = TrainManager::kUnrolled.z * 0.5f;
    for (float z = -half + 2; z < half; z += 3)
        trackPart("Sleeper", track, {0, 0.05f, z}, kSleeper, {2.0f, 0, 0.45f}, VisualShape::Flat);
    for (float x : {-0.72f, 0.72f})
        trackPart("Rail", track, {x, 0.08f, 0}, kSteel, {0.12f, 0, TrainManager::kUnrolled.z}, VisualShape::Flat);
}

// The train comes head on as an engine and two carriages, each a body of its own with the
// track showing between them: a yellow-fronted engine with dark glass and two lamps
// throwing light on the rails ahead, then red carriages, all with a band of windows
// along their sides under a grey roof. Every detail shares the centre of the body it
// sits on (or lies nearer the car), so drawing the farthest faces first never paints a
// body over its own details: from above it reads as a train, not as one long slab.
void dressTrain(Object& train) {
    constexpr float h = 1.45f;    // half height of a body, metres
    constexpr float width = 1.92f;
    constexpr float nose = -10;   // the end facing the car, metres
    struct Unit {
        const char* name;
        float from, to;  // metres along the train
    };
    constexpr Unit units[] = {{"Engine", nose, -3.7f}, {"Carriage", -3.2f, 3.1f}, {"Carriage", 3.6f, 10}};
    for (const Unit& u : units) {
        const float mid = (u.from + u.to) * 0.5f;
        const float length = u.to - u.from;
        trackPart(u.name, train, {0, -0.05f, mid}, kTrainRed, {width, 2 * h, length});
        trackPart("Roof", train, {0, h + 0.1f, mid}, kTrainRoof, {width - 0.3f, 0.3f, length - 0.5f});
        trackPart("Windows", train, {0, 0.45f, mid}, kTrainGlass, {width + 0.04f, 0.6f, length - 1.2f});
    }
    for (float z : {-3.45f, 3.35f})
        trackPart("Coupling", train, {0, -0.9f, z}, kStripeBlack, {0.4f, 0.4f, 0.6f});
    trackPart("NoseTop", train, {0, h + 0.27f, nose + 1.0f}, kTrainYellow, {width - 0.3f, 0, 1.5f}, VisualShape::Flat)
        .label = "TRAIN";
    trackPart("Nose", train, {0, -0.15f, nose - 0.05f}, kTrainYellow, {width + 0.02f, 2 * h - 0.2f, 0.1f});
    trackPart("Windscreen", train, {0, 0.7f, nose - 0.12f}, kTrainGlass, {1.5f, 0.7f, 0.05f});
    for (float x : {-0.6f, 0.6f})
        trackPart("Lamp", train, {x, -0.9f, nose - 0.14f}, kSteel, {0.35f, 0.3f, 0.05f}).emissive = true;
    trackPart("HeadBeam", train, {0, -1.45f, nose - 6}, kHeadBeam, {1.8f, 0, 11}, VisualShape::Flat).emissive = true;
}

// The train and its track. Sizes are in the track's frame: its scale is 2.1302 x
// 0.30555 x 400 when unrolled, so the train's 0.05 of local z is about 20 m long, more
// than the train moves against the car in one physics step.
void buildTrain(Object& root) {
    Object& managerObject = Object::create("TrainManager", &root);
    auto& trains = managerObject.addComponent<TrainManager>();

    Object& track = Object::create("TrainTrack", &root);
    track.transform.setLocalScale(TrainManager::kRolledUp);
    // A flat bed, drawn with the road under everything that stands on it: as a box its
    // top, centred level with the car, was drawn over the train coming down it.
    box(track, kBallast, {1, 0.1f, 1}, {}, VisualShape::Flat);
    dressTrack(track);

    Object& train = Object::create("Train", &track);
    train.transform.setLocalPosition({0, 5, 0.5f});
    train.addComponent<Train>();
    // The trigger spans the whole train, gaps between its bodies included.
    train.addComponent<BoxCollider>(Vec3(0.9f, 10, 0.05f), true);
    dressTrain(train);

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
    UiImage& sign = makeImage("RampsWarningSign", screen, run_layout::notice(true), kWarningOrange);
    sign.raycastTarget = false;
    makeText("Label", sign.gameObject(), Place::fill(), "RAMP AHEAD!", 56, colours::kInk);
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
    // A yellow wedge rising away from the car, with black stripes laid along its slope
    // and black edges: a ramp, not a yellow pickup.
    constexpr float rise = 0.8f, run = 3.2f;
    Object& deck = Object::create("Deck", &ramp);
    deck.transform.setLocalPosition({0, rise * 0.5f, 0});
    box(deck, kRampYellow, {2.6f, rise, run}, "RAMP", VisualShape::Wedge);
    const float slope = std::atan2(rise, run) * 57.29578f;  // degrees
    for (float z : {-1.1f, 1.1f}) {
        Object& stripe = part("Chevron", deck, {0, rise * (z + run * 0.5f) / run - rise * 0.5f + 0.02f, z});
        stripe.transform.setLocalEulerAngles({-slope, 0, 0});
        box(stripe, kStripeBlack, {2.2f, 0, 0.35f}, {}, VisualShape::Flat);
    }
    for (float x : {-1.25f, 1.25f})
        box(part("Edge", ramp, {x, rise * 0.5f, 0}), kStripeBlack, {0.12f, rise, run}, {}, VisualShape::Wedge);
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
    box(jaws, kTrapDark, {2.3f, 0.1f, 1.5f});
    // Two steel jaws open either side of an orange pan, their white teeth pointing in.
    for (float z : {-1.f, 1.f}) {
        Object& half = part("Jaw", jaws, {0, 0.12f, z * 0.5f});
        box(half, kTrapSteel, {2.0f, 0.18f, 0.2f});
        for (float x = -0.8f; x < 0.85f; x += 0.32f)
            box(part("Tooth", half, {x, 0.1f, -z * 0.14f}), kTooth, {0.14f, 0.16f, 0.14f});
    }
    box(part("Pan", jaws, {0, 0.17f, 0}), kTrapPan, {1.2f, 0, 0.55f}, "TRAP", VisualShape::Disc);
    box(part("Spring", jaws, {-1.3f, 0.05f, 0}), kTrapSteel, {0.35f, 0.12f, 0.9f});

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
    box(patch, kOilBlack, {2.4f, 0.05f, 3}).shape = VisualShape::Flat;
    // An uneven slick with a rainbow sheen, so black on a dark road still shows.
    box(part("Spill", patch, {0.5f, 0.01f, 0.7f}), kOilBlack, {2.2f, 0, 2.2f}, {}, VisualShape::Flat);
    box(part("Spill", patch, {-0.6f, 0.01f, -0.8f}), kOilBlack, {1.8f, 0, 1.9f}, {}, VisualShape::Flat);
    Object& sheen = part("Sheen", patch, {-0.2f, 0.02f, 0.1f});
    sheen.transform.setLocalEulerAngles({0, 30, 0});
    box(sheen, kOilSheen, {1.4f, 0, 0.5f}, "OIL", VisualShape::Flat);
    Object& glint = part("Sheen", patch, {0.6f, 0.02f, 0.8f});
    glint.transform.setLocalEulerAngles({0, -20, 0});
    box(glint, kOilSheenBlue, {0.9f, 0, 0.35f}, {}, VisualShape::Flat);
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
    // A held car gets no second trap in front of it.
    if (const BearTrapManager* traps = BearTrapManager::instance; traps && traps->isLock) {
        nextAtZ = carZ + Spacing;
        return;
    }
    if (oilNext) {
        nextAtZ = carZ + Spacing;
        if (OilTrapManager* oil = OilTrapManager::instance) oil->SendOilTrap();
    } else if (BearTrapManager* traps = BearTrapManager::instance) {
        // A bear trap always lies in the middle lane: it waits until the car heads there,
        // so it is a threat to dodge, not scenery beside the car; a car that keeps out of
        // the middle gets it anyway after MiddleLaneWait metres.
        const bool inMiddle = car->x == PlayerCar::kLaneCount / 2;
        if (!inMiddle && carZ < nextAtZ + MiddleLaneWait) return;
        nextAtZ = carZ + Spacing;
        // Far enough ahead to show up and to leave ReactSeconds for a lane change.
        const VehicleController* body = car->vehicleController.get();
        const float metresPerSecond = body ? std::max(body->speed(), 0.f) / 3.6f : 0.f;
        traps->DistanceToPlayer = std::max(kNearestTrap, metresPerSecond * ReactSeconds + kCarNose);
        traps->SendBearTrap();
    } else {
        nextAtZ = carZ + Spacing;
    }
    oilNext = !oilNext;
}

void buildGameplayTrains(const GameplayParts& parts) {
    Object& sceneRoot = need(parts.root, "buildGameplayTrains", "scene root");
    Object& screen = need(parts.panel, "buildGameplayTrains", "GameplayPanel");
    ConstructionScope scope;
    buildTrain(sceneRoot);
    buildRamps(sceneRoot, screen);
    buildOilTrap(sceneRoot, screen);
    buildBearTrap(sceneRoot, screen);
    Object::create("TrapPlacer", &sceneRoot).addComponent<TrapPlacer>();
}

}  // namespace lr
