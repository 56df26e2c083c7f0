// The gameplay scene: the road of five lanes seen from above and behind, the player's
// car, traffic and the camera; the run's screens are built in gameplay_screens.cpp.
#include "ads/ads_manager.h"
#include "menus/disable_me.h"
#include "menus/reward_index.h"
#include "menus/time_counter.h"
#include "platform/core/engine.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "presentation/animation_manager.h"
#include "run/level_manager.h"
#include "run/translate.h"
#include "scenes/gameplay_controls.h"
#include "scenes/gameplay_daynight.h"
#include "scenes/gameplay_hazards.h"
#include "scenes/gameplay_heli.h"
#include "scenes/gameplay_looks.h"
#include "scenes/gameplay_objectives.h"
#include "scenes/gameplay_parts.h"
#include "scenes/gameplay_pickups.h"
#include "scenes/gameplay_player_car.h"
#include "scenes/gameplay_police.h"
#include "scenes/gameplay_screens.h"
#include "scenes/gameplay_trains.h"
#include "scenes/gameplay_tutorial.h"
#include "scenes/gameplay_warnings.h"
#include "scenes/scene_reward_grants.h"
#include "scenes/scene_widgets.h"
#include "shell/sound_manager.h"
#include "vehicle/player_car.h"
#include "vehicle/show_gameplay_buttons.h"

#include <cmath>
#include <vector>

namespace lr {

using namespace scene;

namespace {

// Road geometry, metres. Lanes sit at -6, -3, 0, 3, 6, three metres wide.
constexpr float kTileLength = 8;
constexpr int kTileCount = 30;
constexpr float kRoadWidth = 15;
constexpr float kBehindCar = 24;  // a piece this far behind the car moves to the front
constexpr Rgba kLaneWhite{0.86f, 0.86f, 0.82f, 1};
constexpr Rgba kShoulder{0.55f, 0.52f, 0.45f, 1};
constexpr Rgba kSky{0.62f, 0.78f, 0.92f, 1};
constexpr float kViewFar = 230;
constexpr float kGrassWidth = 60;
constexpr Rgba kGrassStripe{0.27f, 0.60f, 0.28f, 1};

// Keeps a few hundred metres of road pieces around the car: a piece that falls
// behind moves to the front of the row, so the road never runs out.
class RoadPieces final : public Component {
public:
    Weak<Object> car;
    std::vector<Weak<Object>> pieces;

    void update() override {
        const Object* c = car.get();
        if (!c || !c->activeInHierarchy()) return;
        const float carZ = c->transform.position().z;
        const float span = kTileLength * static_cast<float>(pieces.size());
        for (const auto& w : pieces) {
            Object* p = w.get();
            if (!p) continue;
            // Both ways: the run also moves the whole road (its drift, a respawn), which
            // can carry pieces past the front of the row as well as behind the car.
            Vec3 local = p->transform.localPosition();
            const float z = p->transform.position().z;
            if (z < carZ - kBehindCar || z >= carZ - kBehindCar + span) {
                const float k = std::floor((z - (carZ - kBehindCar)) / span);
                local.z -= k * span;
                p->transform.setLocalPosition(local);
            }
        }
    }
    std::string_view typeName() const override { return "RoadPieces"; }
};

Visual& makeFlat(const std::string& name, Object& parent, Vec3 pos, Vec3 size, Rgba colour, bool paint = false) {
    Object& o = Object::create(name, &parent);
    o.transform.setLocalPosition(pos);
    auto& v = o.addComponent<Visual>();
    v.shape = VisualShape::Flat;
    v.size = size;
    v.color = colour;
    // Road paint is reflective: the lanes stay readable at night.
    v.emissive = paint;
    return v;
}

Object& makeRoad(Object& root, LevelManager& level) {
    Object& roads = Object::create("AllRoadsObject", &root);
    // A slow drift of the whole road; the pieces keep up with the car on their own.
    roads.addComponent<Translate>().zSpeed = 0.1f;
    level.AllRoadsObject = &roads;
    auto& loop = roads.addComponent<RoadPieces>();
    for (int i = 0; i < kTileCount; ++i) {
        const float z = -kBehindCar + kTileLength * (static_cast<float>(i) + 0.5f);
        Object& piece = Object::create("RoadPiece", &roads);
        piece.transform.setLocalPosition(Vec3(0, 0, z));
        loop.pieces.emplace_back(&piece);
        makeFlat("Asphalt", piece, Vec3(0, 0, 0), Vec3(kRoadWidth, 0, kTileLength), colours::kAsphalt);
        for (float side : {-1.f, 1.f}) {
            makeFlat("Grass", piece, Vec3(side * (kRoadWidth * 0.5f + 2.4f + kGrassWidth * 0.5f), 0, 0),
                     Vec3(kGrassWidth, 0, kTileLength), (i % 2) ? colours::kGrass : kGrassStripe);
            makeFlat("Shoulder", piece, Vec3(side * (kRoadWidth * 0.5f + 1.2f), 0, 0), Vec3(2.4f, 0, kTileLength),
                     kShoulder);
            makeFlat("EdgeLine", piece, Vec3(side * (kRoadWidth * 0.5f - 0.25f), 0.02f, 0),
                     Vec3(0.3f, 0, kTileLength), kLaneWhite, true);
        }
        for (float x : {-4.5f, -1.5f, 1.5f, 4.5f})
            makeFlat("LaneMark", piece, Vec3(x, 0.02f, 0), Vec3(0.25f, 0, kTileLength * 0.45f), kLaneWhite, true);
    }
    return roads;
}

}  // namespace

void buildGameplayScene() {
    ConstructionScope scope;
    Object& root = Object::create("Gameplay");
    auto& level = root.addComponent<LevelManager>();
    fillRewardGrants(level);
    level.respawnTime = 2;
    level.storeAddress = "https://play.google.com";
    const bool endless = Prefs::getInt(LevelManager::_CURRENTMODE) == 1;

    // World.
    Object& sun = Object::create("Sun", &root);
    Light& sunLight = sun.addComponent<Light>();
    Object& car = makePlayerCar(&root);
    makeRoad(root, level).getComponent<RoadPieces>()->car = &car;

    Object& camObject = Object::create("MainCamera", &root);
    auto& cam = camObject.addComponent<Camera>();
    cam.setFieldOfView(60);
    cam.setFarClipPlane(kViewFar);
    // The horizon shows at the top: sky above it, and the fog fades the far road into it.
    cam.backgroundColor = kSky;
    RenderSettings::fogEnabled = true;
    RenderSettings::fogStart = kViewFar * 0.45f;
    RenderSettings::fogEnd = kViewFar;
    auto& follow = camObject.addComponent<CarCamera>();
    follow.target = &car;
    // About 22 m behind and 14 m above the car, looking 19 degrees down at a point 20 m
    // ahead of it: the car sits low, at some 72 % of the screen's height just above the
    // lane buttons, and the road runs from it up to the horizon under the HUD, past the
    // far clip plane: some five seconds at the nitro's top speed (the nitro pulls the
    // camera back, keeping the car where it is on the screen). The shake moves only the
    // follow offset, so this framing holds through every hit.
    follow.distanceScale = 2.2f;
    follow.heightPerDistance = 0.65f;
    follow.lookAheadPerDistance = 0.9f;
    level.MainCamera = &camObject;
    level.MainCameraCompopnent = &cam;
    level.carCamera = &follow;

    Object& traffic = Object::create("TrafficPool", &root);
    auto& pool = traffic.addComponent<TrafficPool>();
    pool.player = &car;
    // Every traffic car, extra traffic included, carries the rear-end trigger.
    pool.onCarCreated = attachBackCollision;
    pool.palette = trafficPalette();
    level.trafficPooling = &pool;

    Object& spawner = Object::create("SpawnerManager", &root, false);
    level.SpawnerManager = &spawner;
    Object& sound = Object::create("SoundAndMusic", &root);
    level.SoundAndMusic = &sound;
    Object& explosion = Object::create("ExplosionFireParticles", &root, false);
    explosion.addComponent<Effect>().duration = 1.5f;
    level.ExplosionFireParticles = &explosion;

    const GameplayScreens screens = buildGameplayScreens(root, level, endless);
    need(screens.controls.sound, "buildGameplayScene", "SoundManager").gameObject().setParent(&sound);

    // The run's parts build on the car, the camera, the sun, the traffic, the spawner and
    // the in-run panel, so they come last.
    GameplayParts parts;
    parts.root = &root;
    parts.level = &level;
    parts.car = &car;
    parts.playerCar = car.getComponent<PlayerCar>();
    parts.sun = &sunLight;
    parts.camera = &cam;
    parts.carCamera = &follow;
    parts.traffic = &pool;
    parts.spawner = &spawner;
    parts.panel = screens.panel;
    parts.controls = screens.controls;
    buildGameplayPickups(parts);
    buildGameplayHazards(parts);
    buildGameplayPolice(parts);
    buildGameplayObjectives(parts);
    buildGameplayHeli(parts);
    buildGameplayTrains(parts);
    buildGameplayDayNight(parts);
    buildGameplayTutorial(parts);
    buildGameplayWarnings(parts);
    buildHitFeedback(parts);
}

}  // namespace lr
