#include "scenes/gameplay_pickups.h"

#include "platform/kits/racing.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "presentation/rotate_around.h"
#include "scenes/gameplay_layout.h"
#include "scenes/scene_widgets.h"
#include "vehicle/coin.h"
#include "vehicle/coins_manager.h"
#include "vehicle/detail/pickup_item.h"
#include "vehicle/fuel.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/magnet.h"
#include "vehicle/magnet_manager.h"
#include "vehicle/magnet_sphere.h"
#include "vehicle/nitro.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/pickable_pooling_manager_instances.h"
#include "vehicle/player_car.h"
#include "vehicle/pool_collector.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

// Items float at the height of the car's middle so the car's box passes through them.
constexpr float kItemHeight = 0.6f;
// The collector rides this far behind the car: clear of the car's 8 m magnet volume,
// close enough that passed items go back before the next placing pass.
constexpr float kCollectorBehind = 25;

constexpr Rgba kCoinYellow{1.0f, 0.84f, 0.12f, 1};
constexpr Rgba kFuelRed{0.88f, 0.16f, 0.14f, 1};
constexpr Rgba kNitroBlue{0.18f, 0.45f, 1.0f, 1};
constexpr Rgba kMagnetPurple{0.62f, 0.22f, 0.86f, 1};
constexpr Rgba kCoinRim{0.78f, 0.55f, 0.05f, 1};
constexpr Rgba kCanDark{0.45f, 0.06f, 0.05f, 1};
constexpr Rgba kCapYellow{1, 0.85f, 0.1f, 1};
constexpr Rgba kChrome{0.85f, 0.88f, 0.92f, 1};
constexpr Rgba kBand{0.96f, 0.96f, 0.98f, 1};
constexpr Rgba kNitroDark{0.08f, 0.2f, 0.6f, 1};

// The extra parts of an item's look, in metres about the item's centre.
using Dress = void (*)(Object& item, float scale);

Visual& addPart(Object& item, float scale, const char* name, Vec3 atMetres, Rgba colour, Vec3 sizeMetres,
                const char* label = "", VisualShape shape = VisualShape::Box) {
    Object& o = Object::create(name, &item);
    o.transform.setLocalPosition(atMetres / scale);
    auto& v = o.addComponent<Visual>();
    v.color = colour;
    v.size = sizeMetres / scale;
    v.label = label;
    v.shape = shape;
    return v;
}

// A round gold coin with its sign, on a darker milled rim.
void dressCoin(Object& item, float scale) {
    if (Visual* own = item.getComponent<Visual>()) own->shape = VisualShape::Column;
    addPart(item, scale, "Rim", {0, -0.04f, 0}, kCoinRim, {1.3f, 0.2f, 1.3f}, "", VisualShape::Column);
    // The sign sits on the coin's own top: a face drawn over it would hide it.
    // assign(1, '$'), not = "$": g++ 12 at -O3 reads the latter as a copy of unbounded
    // length (a false stringop-overflow) and fails the -Werror build.
    if (Visual* own = item.getComponent<Visual>()) own->label.assign(1, '$');
}

// A red jerry can standing up: a dark recess, a carrying handle and a yellow spout cap.
void dressFuel(Object& item, float scale) {
    addPart(item, scale, "Recess", {0, 0.71f, -0.08f}, kCanDark, {0.8f, 0, 0.5f}, "FUEL", VisualShape::Flat);
    addPart(item, scale, "Handle", {0, 0.8f, 0.38f}, kCanDark, {0.8f, 0.2f, 0.14f});
    addPart(item, scale, "Cap", {0.42f, 0.82f, 0.3f}, kCapYellow, {0.28f, 0.3f, 0.28f}, "", VisualShape::Column);
}

// A nitro bottle standing up: round and blue with two white bands, a dark shoulder
// with its name and a chrome valve on the side.
void dressNitro(Object& item, float scale) {
    if (Visual* own = item.getComponent<Visual>()) own->shape = VisualShape::Column;
    for (float y : {-0.4f, 0.3f})
        addPart(item, scale, "Band", {0, y, 0}, kBand, {0.6f, 0.14f, 1.35f}, "", VisualShape::Column);
    addPart(item, scale, "Shoulder", {0, 0.88f, 0}, kNitroDark, {0.42f, 0.16f, 0.95f}, "N2O", VisualShape::Column);
    addPart(item, scale, "Valve", {0.3f, 0.9f, -0.2f}, kChrome, {0.2f, 0.2f, 0.2f}, "", VisualShape::Column);
}

// A horseshoe magnet opening ahead: the item's own box is its back, two arms with
// white poles reach forward.
void dressMagnet(Object& item, float scale) {
    for (float x : {-0.55f, 0.55f}) {
        addPart(item, scale, "Arm", {x, 0, 0.4f}, kMagnetPurple, {0.4f, 0.35f, 0.8f});
        addPart(item, scale, "Pole", {x, 0, 0.95f}, kBand, {0.42f, 0.37f, 0.3f});
    }
}

// Keeps the collector across the road, a fixed distance behind the car.
class CollectorFollow final : public Component {
public:
    void fixedUpdate() override {
        if (PlayerCar* car = PlayerCar::instance)
            transform().setPosition(Vec3(0, kItemHeight, car->transform().position().z - kCollectorBehind));
    }
    std::string_view typeName() const override { return "CollectorFollow"; }
};

// One pooled copy: an empty holder with the item (behaviour, trigger, look) as its child.
// Sizes are metres; the item object carries `scale`, so its own units are metres / scale.
template <class Item>
Object& makeCopy(Object* parent, const char* copyName, const char* tag, float scale, Vec3 sizeMetres,
                 float radiusMetres, Rgba colour, const char* label, Dress dress) {
    ConstructionScope scope;
    Object& copy = Object::create(copyName, parent);
    Object& item = Object::create(tag, &copy);
    item.tag = tag;
    item.transform.setLocalScale(Vec3(scale));
    auto& look = item.addComponent<Visual>();
    look.size = sizeMetres / scale;
    look.color = colour;
    look.label = label;
    dress(item, scale);
    item.addComponent<SphereCollider>(radiusMetres / scale, true);
    item.addComponent<Item>();
    return copy;
}

PickablePoolingManager& makePool(Object& parent, const char* name, ObjectTemplate item,
                                 int copies, float distance, float interval) {
    Object& o = Object::create(name, &parent);
    auto& pool = o.addComponent<PickablePoolingManager>();
    pool.PoolingObject = std::move(item);
    pool.PoolingObjectFrequency = copies;
    pool.yPosition = kItemHeight;
    pool.DistanceToPlayer = distance;
    pool.NextTimeToSendObject = interval;
    return pool;
}

constexpr Rgba kMagnetField{0.75f, 0.35f, 1, 0.35f};

// A slowly turning violet ring on the road around the car while the magnet pulls: two
// squares of flats at 45 degrees. The volume rides in the car's frame, so the ring
// undoes the car's turn and scale to lie flat in metres.
void addMagnetField(Object& volume) {
    const Vec3 s = volume.transform.lossyScale();
    const float k = s.x > 0 ? 1 / s.x : 1;
    Object& field = Object::create("MagnetField", &volume);
    field.transform.setLocalEulerAngles({90, 0, 0});
    field.transform.setLocalScale(Vec3(k));
    field.addComponent<RotateAround>().eular = Vec3(0, 45, 0);
    constexpr float r = 3.2f, w = 0.18f;
    for (float turn : {0.f, 45.f}) {
        Object& square = Object::create("Ring", &field);
        square.transform.setLocalPosition({0, 0.05f, 0});
        square.transform.setLocalEulerAngles({0, turn, 0});
        for (float side : {-1.f, 1.f})
            for (int axis = 0; axis < 2; ++axis) {
                Object& bar = Object::create("Bar", &square);
                bar.transform.setLocalPosition(axis == 0 ? Vec3(side * r, 0, 0) : Vec3(0, 0, side * r));
                auto& v = bar.addComponent<Visual>();
                v.shape = VisualShape::Flat;
                v.color = kMagnetField;
                v.size = axis == 0 ? Vec3(w, 0, 2 * r * 0.83f) : Vec3(2 * r * 0.83f, 0, w);
            }
    }
}

// The car's magnet volume: the behaviour that pulls coins in, and its ring.
void fitMagnetVolume(Object& volume) {
    if (volume.getComponent<MagnetSphere>()) return;
    volume.addComponent<MagnetSphere>();
    addMagnetField(volume);
}

struct Hud {
    UiImage* fuelGauge = nullptr;
    UiText* fuelText = nullptr;
    UiImage* lowFuel = nullptr;
    Animator* lowFuelBlink = nullptr;
    UiText* coins = nullptr;
    UiText* nitroCount = nullptr;
    UiImage* nitroBar = nullptr;
    Object* nitroBarBack = nullptr;
};

Hud makeHud(Object& screen, Component& guard) {
    Hud hud;
    // A row of the top bar, on its backdrop.
    Object& row = makePanel("PickupsHud", screen, run_layout::row(run_layout::kPickupsTop, run_layout::kPickupsHeight));

    // Each figure has its caption before it, as the fuel's has: fuel, nitro, coins.
    makeText("FuelCaption", row, Place::at({0, 0.5f}, {80, 0}, {130, 50}), "FUEL", 36, colours::kWhite);
    const Place gaugePlace = Place::at({0, 0.5f}, {285, 0}, {250, 44});
    makeImage("FuelGaugeBack", row, gaugePlace, Rgba{0, 0, 0, 0.55f}).raycastTarget = false;
    UiImage& gauge = makeImage("FuelImage", row, gaugePlace, colours::kGreen);
    gauge.raycastTarget = false;
    hud.fuelGauge = &gauge;
    hud.fuelText = &makeText("FuelAmountText", row, gaugePlace, "100%", 34, colours::kWhite);

    // Nitro bottles and, beside them, the boost's countdown bar, middle.
    makeText("NitroCaption", row, Place::at({0, 0.5f}, {490, 0}, {130, 50}), "NITRO", 36, colours::kWhite);
    hud.nitroCount = &makeText("NitroCountText", row, Place::at({0, 0.5f}, {610, 0}, {100, 60}), "0/1", 44,
                               kNitroBlue);
    const Place barPlace = Place::at({0, 0.5f}, {735, 0}, {130, 20});
    Object& barBack = makeImage("NitroFillBackGround", row, barPlace, Rgba{0, 0, 0, 0.55f}).gameObject();
    barBack.getComponent<UiImage>()->raycastTarget = false;
    barBack.setActive(false);
    hud.nitroBarBack = &barBack;
    UiImage& bar = makeImage("NitroFillImage", row, barPlace, kNitroBlue);
    bar.raycastTarget = false;
    bar.gameObject().setActive(false);
    hud.nitroBar = &bar;

    // Coins of the run, right.
    makeText("CoinsCaption", row, Place::at({1, 0.5f}, {-210, 0}, {130, 50}), "COINS", 36, colours::kWhite);
    UiText& coins = makeText("coinsCollectedText", row, Place::at({1, 0.5f}, {-75, 0}, {130, 64}), "0", 48,
                             kCoinYellow);
    coins.align = TextAlign::Left;
    hud.coins = &coins;

    // The low-fuel warning: blinks the gauge while shown.
    UiImage& warning = makeImage("LowFuelIndication", screen, run_layout::notice(false), kFuelRed);
    warning.raycastTarget = false;
    makeText("Label", warning.gameObject(), Place::fill(), "LOW FUEL!", 64, colours::kWhite);
    auto& blink = warning.gameObject().addComponent<Animator>();
    blink.addState("Blink", 0.6f, true);
    blink.addEvent("Blink", 0.0f, "Dim");
    blink.addEvent("Blink", 0.5f, "Bright");
    Weak<UiImage> g = &gauge;
    blink.setHandler("Dim", [g] { if (UiImage* i = g.get()) i->setAlpha(0.3f); }, &guard);
    blink.setHandler("Bright", [g] { if (UiImage* i = g.get()) i->setAlpha(1); }, &guard);
    blink.setEnabled(false);
    warning.gameObject().setActive(false);
    hud.lowFuel = &warning;
    hud.lowFuelBlink = &blink;
    return hud;
}

// Speed lines in front of the camera: a few bright streaks, looping while nitro runs.
Object& makeSpeedLines(Object& parent) {
    Object& fx = Object::create("CameraNitroParticle", &parent, false);
    fx.transform.setLocalPosition(Vec3(0, 0, 6));
    for (float x : {-3.2f, -1.6f, 1.6f, 3.2f}) {
        Object& streak = Object::create("Streak", &fx);
        streak.transform.setLocalPosition(Vec3(x, -1.5f, 0));
        auto& v = streak.addComponent<Visual>();
        v.shape = VisualShape::Flat;
        v.size = Vec3(0.08f, 0, 3.5f);
        v.color = Rgba{0.8f, 0.92f, 1, 0.7f};
    }
    auto& e = fx.addComponent<Effect>();
    e.duration = 0.4f;
    e.loop = true;
    return fx;
}

}  // namespace

namespace pickup_templates {

Object& makeCoinCopy(Object* parent) {
    return makeCopy<Coin>(parent, "CoinCopy", "Coin", 1, Vec3(1.1f, 0.25f, 1.1f), 1.0f, kCoinYellow, "",
                         dressCoin);
}
Object& makeFuelCopy(Object* parent) {
    return makeCopy<Fuel>(parent, "FuelCopy", "Fuel", detail::kPickupItemScale, Vec3(1.2f, 1.4f, 0.9f), 1.1f,
                          kFuelRed, "", dressFuel);
}
Object& makeNitroCopy(Object* parent) {
    return makeCopy<Nitro>(parent, "NitroCopy", "Nitro", detail::kPickupItemScale, Vec3(0.55f, 1.6f, 1.3f), 1.0f,
                           kNitroBlue, "", dressNitro);
}
Object& makeMagnetCopy(Object* parent) {
    return makeCopy<Magnet>(parent, "MagnetCopy", "Magnet", detail::kPickupItemScale, Vec3(1.5f, 0.35f, 0.4f), 1.1f,
                            kMagnetPurple, "", dressMagnet);
}

}  // namespace pickup_templates

void buildGameplayPickups(const GameplayParts& parts) {
    constexpr const char* kPart = "buildGameplayPickups";
    PlayerCar& car = need(parts.playerCar, kPart, "PlayerCar");
    Object& screen = need(parts.panel, kPart, "GameplayPanel");
    CarCamera& carCamera = need(parts.carCamera, kPart, "CarCamera");
    Light& sun = need(parts.sun, kPart, "Sun");
    TrafficPool& traffic = need(parts.traffic, kPart, "TrafficPool");
    Object& magnetVolume = need(car.MagnetSphere.get(), kPart, "MagnetSphere on the car");
    ConstructionScope scope;
    Object& root = Object::create("Pickups", &need(parts.root, kPart, "scene root"));

    // Pools first: they fill on their first frame, before the managers send.
    auto& instances = Object::create("PickablePoolingManagerInstances", &root)
                          .addComponent<PickablePoolingManagerInstances>();
    // Plenty of coins, a can every few seconds once the fuel runs low, a nitro now and
    // then, a magnet more rarely.
    auto& coins = makePool(root, "CoinsPickablePoolingManager", pickup_templates::makeCoinCopy, 24, 40, 2.5f);
    auto& fuel = makePool(root, "FuelPickablePoolingManager", pickup_templates::makeFuelCopy, 2, 200, 5);
    auto& nitro = makePool(root, "NitroPickablePoolingManager", pickup_templates::makeNitroCopy, 2, 120, 14);
    auto& magnet = makePool(root, "MagnetPickablePoolingManager", pickup_templates::makeMagnetCopy, 1, 160, 22);
    instances.CoinsPickablePoolingManager = &coins;
    instances.FuelPickablePoolingManager = &fuel;
    instances.NitroPickablePoolingManager = &nitro;
    instances.MagnetPickablePoolingManager = &magnet;

    Object& collector = Object::create("PoolCollector", &root);
    collector.addComponent<BoxCollider>(Vec3(40, 20, 4), true);
    auto& mesh = collector.addComponent<Visual>();
    mesh.size = Vec3(40, 20, 4);
    mesh.color = Rgba{1, 0, 1, 0.2f};
    collector.addComponent<PoolCollector>();
    collector.addComponent<CollectorFollow>();

    fitMagnetVolume(magnetVolume);

    auto& coinsManager = Object::create("CoinsManager", &root).addComponent<CoinsManager>();
    coinsManager.CoinsPickablePoolingManager = &coins;
    coinsManager.CoinsDroppedPerCrash = 10;

    auto& fuelManager = Object::create("FuelManager", &root).addComponent<FuelManager>();
    fuelManager.FuelPickablePoolingManager = &fuel;

    auto& magnetManager = Object::create("MagnetManager", &root).addComponent<MagnetManager>();
    magnetManager.MagnetPickablePoolingManager = &magnet;
    magnetManager.magnetTime = 8;

    // Its own object's scale is a timer: nothing else sits on it.
    auto& nitroManager = Object::create("NitroManager", &root).addComponent<NitroManager>();
    nitroManager.NitroPickablePoolingManager = &nitro;
    nitroManager.nitroBoost = 50;
    nitroManager.nitroTime = 5;
    nitroManager.duration = 5;
    nitroManager.DirectionalLightWhiteColor = Rgba{1, 1, 1, 1};
    nitroManager.DirectionalLightBlueColor = Rgba{0.55f, 0.72f, 1, 1};
    nitroManager.cameraScript = &carCamera;
    nitroManager.CameraNitroParticle = &makeSpeedLines(carCamera.gameObject());
    nitroManager.DirectionalLight = &sun;
    nitroManager.trafficPooling = &traffic;

    const Hud hud = makeHud(screen, fuelManager);
    coinsManager.coinsCollectedText = hud.coins;
    fuelManager.FuelImage = hud.fuelGauge;
    fuelManager.FuelAmountText = hud.fuelText;
    fuelManager.LowFuelIndication = hud.lowFuel;
    fuelManager.lowfuelAnimator = hud.lowFuelBlink;
    nitroManager.NitroCountText = hud.nitroCount;
    nitroManager.fillImage = hud.nitroBar;
    nitroManager.fillBackGround = hud.nitroBarBack;
}

}  // namespace lr
