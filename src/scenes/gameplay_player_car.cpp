#include "scenes/gameplay_player_car.h"

#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "presentation/left_right_move.h"
#include "presentation/rotate_around.h"
#include "scenes/gameplay_looks.h"
#include "vehicle/car_catalog.h"
#include "vehicle/fake_shadow.h"
#include "vehicle/player_car.h"
#include "vehicle/vehicle_manager.h"

#include <cmath>
#include <memory>
#include <string>

namespace lr {

namespace {

// The car's own frame: x right, -y ahead, +z up, in model units.
Vec3 metres(float right, float ahead, float up) { return Vec3(right, -ahead, up) / kCarScale; }
// A box of width, length and height in metres, in the car's frame.
Vec3 boxSize(float width, float length, float height) { return Vec3(width, length, height) / kCarScale; }

std::shared_ptr<Material> dissolveMaterial(std::string name, float amount) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->setFloat(PlayerCar::kDissolve, amount);
    return m;
}

Visual& addBox(Object& o, const Rgba& color, const Vec3& size, const std::shared_ptr<Material>& material = {}) {
    auto& v = o.addComponent<Visual>();
    v.color = color;
    v.size = size;
    v.sharedMaterial = material;
    return v;
}

Object& part(const std::string& name, Object& parent, const Vec3& at, bool active = true) {
    Object& o = Object::create(name, &parent, active);
    o.transform.setLocalPosition(at);
    return o;
}

// A transformation body: inactive until its transformation shows it, dissolved away.
Object& transformationBody(const std::string& name, Object& car, const std::shared_ptr<Material>& material,
                           const Rgba& color, const Vec3& size, const std::string& label) {
    Object& body = part(name, car, metres(0, 0, 0.2f), false);
    addBox(body, color, size, material).label = label;
    return body;
}

Effect& effect(const std::string& name, Object& parent, const Vec3& at, const Rgba& color, const Vec3& size,
               float seconds, bool loop = false, bool active = false) {
    Object& o = part(name, parent, at, active);
    addBox(o, color, size).emissive = true;  // a thin glowing plate in the car's frame
    auto& e = o.addComponent<Effect>();
    e.duration = seconds;
    e.loop = loop;
    return e;
}

// Parts live in the car's frame, where local y runs along the road: a Flat there would
// stand upright, so thin plates are boxes.
// Wheels stand on the road (the car's origin is at road height); the body rides above them.
constexpr float kWheelRadius = 0.36f;
constexpr float kClearance = 0.28f;
constexpr Rgba kGlass{0.10f, 0.14f, 0.22f, 1};
constexpr Rgba kTailLight{1.0f, 0.12f, 0.10f, 1};
constexpr Rgba kHeadLamp{1.0f, 0.97f, 0.80f, 1};

Rgba shadeOf(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Visual& addShape(Object& o, VisualShape shape, const Rgba& color, const Vec3& size,
                 const std::shared_ptr<Material>& material) {
    Visual& v = addBox(o, color, size, material);
    v.shape = shape;
    return v;
}

// The player's car alone is drawn outlined: the body and the cabin, so it reads apart
// from traffic of any shape at a glance.
Visual& outline(Visual& v) {
    v.outlineColor = kPlayerOutline;
    v.outlineWidth = 8;
    return v;
}

// One catalog car: a lower body with its own silhouette per model, a cabin with a rear
// window and a windscreen, tail lights and head lamps, all dissolving as one.
void buildCarBody(Object& body, const CarInfo& info, const std::shared_ptr<Material>& material) {
    const Vec3 s = info.bodySize;  // width, height, length
    const float lowH = s.y * 0.5f;
    const float halfL = s.z * 0.5f;
    const Rgba trim = shadeOf(info.color, 0.55f);
    // Cabin length share and where it sits (ahead > 0): a hatch keeps it back and long, the
    // muscle car low and far back, the pickup right behind the bonnet with a bed behind.
    float cabinShare = 0.5f, cabinAhead = -0.05f, cabinH = s.y * 0.5f;
    if (info.number == 2) {
        cabinShare = 0.36f;
        cabinAhead = -0.12f * s.z;
        cabinH = s.y * 0.42f;
    } else if (info.number == 3) {
        cabinShare = 0.3f;
        cabinAhead = 0.12f * s.z;
        cabinH = s.y * 0.55f;
    }
    const float cabinL = s.z * cabinShare;
    Object& cabin = part("Cabin", body, metres(0, cabinAhead, lowH * 0.5f + cabinH * 0.5f));
    outline(addBox(cabin, shadeOf(info.color, 0.85f), boxSize(s.x * 0.82f, cabinL, cabinH), material));
    addBox(part("RearWindow", cabin, metres(0, -cabinL * 0.5f - 0.01f, 0.04f)), kGlass,
           boxSize(s.x * 0.7f, 0.04f, cabinH * 0.62f), material);
    addBox(part("Windscreen", cabin, metres(0, cabinL * 0.5f + 0.01f, 0.04f)), kGlass,
           boxSize(s.x * 0.7f, 0.04f, cabinH * 0.62f), material);
    addBox(part("Roof", cabin, metres(0, 0, cabinH * 0.5f)), shadeOf(info.color, 1.08f),
           boxSize(s.x * 0.7f, cabinL * 0.8f, 0.02f), material);
    if (info.number == 2) {
        // Twin racing stripes over bonnet, roof and boot.
        for (float side : {-0.22f, 0.22f})
            addBox(part("Stripe", body, metres(side, 0, lowH * 0.5f + 0.01f)), {0.96f, 0.96f, 0.96f, 1},
                   boxSize(0.22f, s.z * 0.98f, 0.02f), material);
        addBox(part("Spoiler", body, metres(0, -halfL + 0.2f, lowH * 0.5f + 0.22f)), trim,
               boxSize(s.x * 0.92f, 0.3f, 0.08f), material);
    } else if (info.number == 3) {
        // The open bed: a dark floor inside low side walls.
        const float bedL = s.z * 0.42f;
        const float bedAhead = -halfL + bedL * 0.5f + 0.1f;
        addBox(part("BedFloor", body, metres(0, bedAhead, lowH * 0.5f + 0.01f)), shadeOf(info.color, 0.35f),
               boxSize(s.x * 0.8f, bedL, 0.02f), material);
        for (float side : {-1.f, 1.f})
            addBox(part("BedWall", body, metres(side * s.x * 0.45f, bedAhead, lowH * 0.5f + 0.15f)), trim,
                   boxSize(s.x * 0.1f, bedL, 0.3f), material);
    } else {
        addBox(part("RoofBox", cabin, metres(0, -0.1f, cabinH * 0.5f + 0.08f)), {0.15f, 0.15f, 0.16f, 1},
               boxSize(s.x * 0.5f, cabinL * 0.55f, 0.16f), material);
    }
    // A dark bumper band low at the back, tail lights and head lamps that glow at night.
    addBox(part("RearBumper", body, metres(0, -halfL - 0.03f, -lowH * 0.3f)), {0.12f, 0.12f, 0.13f, 1},
           boxSize(s.x * 1.02f, 0.12f, lowH * 0.3f), material);
    for (float side : {-1.f, 1.f}) {
        Visual& tail = addBox(part("TailLight", body, metres(side * s.x * 0.36f, -halfL - 0.02f, lowH * 0.15f)),
                              kTailLight, boxSize(s.x * 0.2f, 0.06f, lowH * 0.25f), material);
        tail.emissive = true;
        Visual& lamp = addBox(part("HeadLamp", body, metres(side * s.x * 0.36f, halfL + 0.02f, lowH * 0.15f)),
                              kHeadLamp, boxSize(s.x * 0.2f, 0.06f, lowH * 0.22f), material);
        lamp.emissive = true;
    }
}

void buildCarBodies(Object& car, PlayerCar& pc, VehicleManager& vm) {
    Object& bodies = part("PlayerCarBodies", car, Vec3(0));
    for (const CarInfo& info : carCatalog()) {
        const std::string n = std::to_string(info.number);
        auto material = dissolveMaterial("Car" + n + "Dissolve", 1);
        const Vec3 s = info.bodySize;
        const float lowH = s.y * 0.5f;
        // The renderer is the lower body, centred on the body object (the 360 jump spins it).
        Object& body = part("Car" + n, bodies, metres(0, 0, kClearance + lowH * 0.5f));
        Visual& renderer = outline(addBox(body, info.color, boxSize(s.x, s.z, lowH), material));
        buildCarBody(body, info, material);
        auto& vibration = body.addComponent<LeftRightMove>();
        vibration.delta = 0.04f / kCarScale;
        vibration.Xspeed = 60;
        vibration.setEnabled(false);  // the nitro switches it on

        vm.PlayerCarObjects.push_back(&body);
        vm.PlayerCarDissolveMaterials.push_back(material);
        vm.PlayerCarMeshRenderer.push_back(&renderer);
        vm.PlayerCarVibration.push_back(&vibration);
    }
    vm.PlayerCarScript = &pc;
}

// Parts of an upright body (one turned back by 90 degrees about x, so y is up and z
// ahead as in the world, and Column stands upright: a saucer round from above).
Vec3 uprightAt(float right, float up, float ahead) { return Vec3(right, up, ahead) / kCarScale; }

Visual& glow(Visual& v) {
    v.emissive = true;
    return v;
}

// A white airliner: round fuselage and nose, glass cockpit, swept-looking wings with
// engines beneath and navigation lights at the tips, a tail fin and stabilisers.
void buildPlane(Object& plane, const std::shared_ptr<Material>& m) {
    const Rgba white{0.94f, 0.95f, 0.97f, 1};
    const Rgba grey{0.66f, 0.70f, 0.76f, 1};
    const Rgba livery{0.10f, 0.35f, 0.80f, 1};
    addShape(part("Nose", plane, metres(0, 3.35f, -0.05f)), VisualShape::Column, white, boxSize(1.0f, 0.7f, 1.0f), m);
    addShape(part("NoseTip", plane, metres(0, 3.8f, -0.1f)), VisualShape::Column, grey, boxSize(0.55f, 0.3f, 0.55f), m);
    addBox(part("Cockpit", plane, metres(0, 2.75f, 0.5f)), kGlass, boxSize(0.9f, 0.7f, 0.3f), m);
    addBox(part("Livery", plane, metres(0, -0.2f, 0.05f)), livery, boxSize(1.32f, 5.2f, 0.16f), m);
    Object& wings = part("Wings", plane, metres(0, 0.4f, -0.15f));
    addBox(wings, grey, boxSize(9, 1.8f, 0.22f), m);
    addBox(part("WingRoot", wings, metres(0, -0.9f, 0)), grey, boxSize(4.2f, 0.9f, 0.2f), m);
    for (float side : {-1.f, 1.f}) {
        addShape(part("Engine", wings, metres(side * 2.1f, 0.35f, -0.45f)), VisualShape::Column, shadeOf(grey, 0.8f),
                 boxSize(0.7f, 1.7f, 0.7f), m);
        addShape(part("Intake", wings, metres(side * 2.1f, 1.22f, -0.45f)), VisualShape::Column, {0.12f, 0.12f, 0.14f, 1},
                 boxSize(0.55f, 0.06f, 0.55f), m);
        // Red on the left, green on the right, as every aircraft shows them.
        glow(addBox(part("NavLight", wings, metres(side * 4.55f, 0, 0.05f)),
                    side < 0 ? Rgba{1, 0.15f, 0.1f, 1} : Rgba{0.2f, 1, 0.35f, 1}, boxSize(0.2f, 0.5f, 0.26f), m));
    }
    Object& tail = part("Tail", plane, metres(0, -2.75f, 0.25f));
    addBox(tail, grey, boxSize(3.4f, 0.9f, 0.16f), m);
    addBox(part("Fin", tail, metres(0, -0.1f, 0.75f)), white, boxSize(0.16f, 1.0f, 1.4f), m);
    addBox(part("FinTop", tail, metres(0, -0.1f, 1.35f)), livery, boxSize(0.18f, 1.0f, 0.3f), m);
    glow(addBox(part("Beacon", plane, metres(0, 0.4f, 0.68f)), {1, 0.2f, 0.15f, 1}, boxSize(0.2f, 0.2f, 0.1f), m));
}

// A flying saucer: a round rim with running lights, a raised deck and a glass dome with
// a glowing crown; all of it upright so the rounds are round from above.
void buildSaucer(Object& ufo, const std::shared_ptr<Material>& m) {
    const Rgba metal{0.62f, 0.64f, 0.72f, 1};
    addShape(part("Hull", ufo, uprightAt(0, -0.45f, 0)), VisualShape::Column, shadeOf(metal, 0.7f),
             boxSize(4.2f, 0.45f, 4.2f), m);
    glow(addShape(part("Underglow", ufo, uprightAt(0, -0.72f, 0)), VisualShape::Column, {0.35f, 1, 0.7f, 0.9f},
                  boxSize(2.2f, 0.1f, 2.2f), m));
    addShape(part("Deck", ufo, uprightAt(0, 0.42f, 0)), VisualShape::Column, shadeOf(metal, 1.1f),
             boxSize(3.4f, 0.36f, 3.4f), m);
    Object& dome = part("Dome", ufo, uprightAt(0, 0.95f, 0));
    addShape(dome, VisualShape::Column, {0.55f, 0.95f, 0.92f, 0.75f}, boxSize(2.1f, 0.8f, 2.1f), m);
    addShape(part("DomeTop", dome, uprightAt(0, 0.55f, 0)), VisualShape::Column, {0.7f, 1, 0.97f, 0.8f},
             boxSize(1.2f, 0.3f, 1.2f), m);
    glow(addShape(part("Crown", dome, uprightAt(0, 0.78f, 0)), VisualShape::Column, {1, 0.3f, 0.9f, 1},
                  boxSize(0.3f, 0.2f, 0.3f), m));
    constexpr int kLights = 10;
    for (int i = 0; i < kLights; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kLights;
        glow(addBox(part("RimLight", ufo, uprightAt(2.75f * std::sin(a), 0.05f, 2.75f * std::cos(a))),
                    i % 2 ? Rgba{1, 0.9f, 0.2f, 1} : Rgba{0.3f, 1, 0.5f, 1}, boxSize(0.32f, 0.22f, 0.32f), m));
    }
}

// A fire engine: a tall cab with a windscreen and a blue light bar, a long red body with
// locker doors and a white band, a ladder of rails and rungs on top, chrome at both ends.
void buildFireTruck(Object& truck, const std::shared_ptr<Material>& m) {
    const Rgba red{0.86f, 0.08f, 0.05f, 1};
    const Rgba chrome{0.78f, 0.80f, 0.84f, 1};
    const Rgba dark{0.10f, 0.10f, 0.11f, 1};
    // The body (the root's visual) spans ahead -3.5 .. 1.2 m; the cab stands ahead of it.
    Object& cab = part("Cab", truck, metres(0, 2.4f, 0.15f));
    addBox(cab, red, boxSize(2.5f, 2.2f, 2.2f), m);
    addBox(part("Windscreen", cab, metres(0, 1.11f, 0.45f)), kGlass, boxSize(2.1f, 0.04f, 0.8f), m);
    addBox(part("CabRoof", cab, metres(0, 0, 1.11f)), shadeOf(red, 1.1f), boxSize(2.3f, 2.0f, 0.03f), m);
    Object& bar = part("LightBar", cab, metres(0, 0.3f, 1.22f));
    addBox(bar, dark, boxSize(1.9f, 0.35f, 0.16f), m);
    for (float side : {-1.f, 1.f})
        glow(addBox(part("Beacon", bar, metres(side * 0.6f, 0, 0.1f)), {0.2f, 0.45f, 1, 1}, boxSize(0.6f, 0.3f, 0.14f), m));
    addBox(part("Bumper", cab, metres(0, 1.15f, -0.85f)), chrome, boxSize(2.6f, 0.2f, 0.35f), m);
    for (float side : {-1.f, 1.f})
        glow(addBox(part("HeadLamp", cab, metres(side * 0.85f, 1.12f, -0.45f)), kHeadLamp, boxSize(0.4f, 0.06f, 0.25f), m));
    for (float side : {-1.f, 1.f}) {
        addBox(part("Band", truck, metres(side * 1.26f, 0, -0.3f)), {0.95f, 0.95f, 0.9f, 1}, boxSize(0.03f, 4.6f, 0.18f), m);
        for (int d = 0; d < 3; ++d)
            addBox(part("Locker", truck, metres(side * 1.26f, -1.6f + 1.3f * static_cast<float>(d), 0.3f)),
                   shadeOf(red, 0.7f), boxSize(0.03f, 1.1f, 0.7f), m);
        glow(addBox(part("TailLight", truck, metres(side * 0.95f, -2.37f, -0.5f)), kTailLight, boxSize(0.4f, 0.06f, 0.3f), m));
    }
    addBox(part("Top", truck, metres(0, 0, 0.96f)), shadeOf(red, 1.1f), boxSize(2.4f, 4.6f, 0.03f), m);
    // The ladder: two rails and rungs on the body, behind the light bar.
    Object& ladder = part("Ladder", truck, metres(0, -0.1f, 1.2f));
    for (float side : {-1.f, 1.f})
        addBox(part("Rail", ladder, metres(side * 0.4f, 0, 0)), chrome, boxSize(0.1f, 4.4f, 0.14f), m);
    for (int r = 0; r < 9; ++r)
        addBox(part("Rung", ladder, metres(0, -2 + 0.5f * static_cast<float>(r), 0)), chrome,
               boxSize(0.8f, 0.07f, 0.08f), m);
    for (float ahead : {-1.5f, 1.6f})
        for (float side : {-1.f, 1.f})
            addShape(part("Wheel", truck, metres(side * 1.1f, ahead, -0.6f)), VisualShape::Cylinder, dark,
                     boxSize(0.4f, 0.95f, 0.95f), m);
}

// Curled horns over a steel bull bar, on the front of the car, which stays visible.
void buildRam(Object& ram, const std::shared_ptr<Material>& m) {
    const Rgba horn{0.93f, 0.88f, 0.72f, 1};
    const Rgba steel{0.55f, 0.57f, 0.60f, 1};
    addBox(part("Skull", ram, metres(0, -0.15f, 0.45f)), {0.42f, 0.28f, 0.16f, 1}, boxSize(1.3f, 0.8f, 0.5f), m);
    for (float side : {-1.f, 1.f}) {
        glow(addBox(part("Eye", ram, metres(side * 0.35f, 0.27f, 0.5f)), {1, 0.15f, 0.05f, 1},
                    boxSize(0.22f, 0.04f, 0.14f), m));
        addBox(part("Guard", ram, metres(side * 0.6f, 0.15f, -0.1f)), steel, boxSize(0.14f, 0.2f, 0.75f), m);
        // Each horn: segments that sweep out, back and round, thinning to a point.
        constexpr int kSegments = 7;
        for (int i = 0; i < kSegments; ++i) {
            const float t = static_cast<float>(i) / (kSegments - 1);
            const float a = t * 4.4f;  // radians around the curl
            const float radius = 0.62f - 0.22f * t;
            const float thick = 0.5f - 0.3f * t;
            Object& seg = part(side < 0 ? "HornLeft" : "HornRight", ram,
                               metres(side * (0.75f + radius * std::sin(a)), 0.1f - radius + radius * std::cos(a),
                                      0.55f + 0.35f * t));
            seg.transform.setLocalEulerAngles({0, 0, -side * a * 57.29578f});
            addBox(seg, shadeOf(horn, 1 - 0.25f * t), boxSize(thick, 0.45f, thick), m);
        }
    }
}

void buildTransformations(Object& car, PlayerCar& pc) {
    pc.PlaneMaterial = dissolveMaterial("PlaneDissolve", 1);
    pc.UFOMaterial = dissolveMaterial("UFODissolve", 1);
    pc.FireTruckMaterial = dissolveMaterial("FireTruckDissolve", 1);
    pc.RamHornsMaterial = dissolveMaterial("RamHornsDissolve", 1);

    // The plane's root is its round fuselage, lying along the road.
    Object& plane = transformationBody("PlaneModel", car, pc.PlaneMaterial, {0.94f, 0.95f, 0.97f, 1},
                                       boxSize(1.3f, 6, 1.3f), "PLANE");
    plane.getComponent<Visual>()->shape = VisualShape::Column;
    buildPlane(plane, pc.PlaneMaterial);
    pc.PlaneModel = &plane;

    // The saucer's root is its rim, turned upright so it is round from above.
    Object& ufo = transformationBody("UFOModel", car, pc.UFOMaterial, {0.56f, 0.40f, 0.86f, 1},
                                     Vec3(5.6f, 0.5f, 5.6f) / kCarScale, "UFO");
    ufo.transform.setLocalEulerAngles({90, 0, 0});
    ufo.getComponent<Visual>()->shape = VisualShape::Column;
    buildSaucer(ufo, pc.UFOMaterial);
    pc.UFOModel = &ufo;

    Object& truck = transformationBody("FireTruckModel", car, pc.FireTruckMaterial, {0.86f, 0.08f, 0.05f, 1},
                                       boxSize(2.5f, 4.7f, 1.9f), "FIRE");
    truck.transform.setLocalPosition(metres(0, -1.15f, 1.05f));
    buildFireTruck(truck, pc.FireTruckMaterial);
    pc.FireTruckModel = &truck;

    // The root is the bull bar across the car's nose.
    Object& ram = part("RamBodyModel", car, metres(0, 2.2f, 0.4f), false);
    addBox(ram, {0.50f, 0.52f, 0.56f, 1}, boxSize(2.3f, 0.25f, 0.5f), pc.RamHornsMaterial).label = "RAM";
    buildRam(ram, pc.RamHornsMaterial);
    pc.RamBodyModel = &ram;
}

void buildTank(Object& car, PlayerCar& pc) {
    // Tracks and road wheels on the road, a hull between them, the turret on top; in the
    // car's frame local y runs ahead, so the barrel is a Column.
    Object& tank = part("TankBody", car, metres(0, 0, 0));
    const Rgba olive{0.36f, 0.44f, 0.22f, 1};
    const Rgba track{0.10f, 0.10f, 0.09f, 1};
    addBox(part("Hull", tank, metres(0, 0, 0.55f)), olive, boxSize(2.2f, 5, 0.55f));
    addShape(part("Glacis", tank, metres(0, 2.75f, 0.55f)), VisualShape::Box, shadeOf(olive, 0.85f),
             boxSize(2.2f, 0.5f, 0.4f), {});
    for (float side : {-1.f, 1.f}) {
        Object& t = part("Track", tank, metres(side * 1.2f, 0, 0.36f));
        addBox(t, track, boxSize(0.6f, 5.4f, 0.72f));
        for (int w = 0; w < 5; ++w)
            addShape(part("RoadWheel", t, metres(side * 0.31f, -2 + static_cast<float>(w), -0.06f)),
                     VisualShape::Cylinder, {0.25f, 0.27f, 0.2f, 1}, boxSize(0.04f, 0.5f, 0.5f), {});
    }
    Object& base = part("TankBaseModel", tank, metres(0, 0, 1));
    addBox(base, {0.30f, 0.37f, 0.18f, 1}, boxSize(1.8f, 2.2f, 0.6f));
    addBox(part("Hatch", base, metres(0.35f, -0.3f, 0.32f)), {0.22f, 0.27f, 0.13f, 1}, boxSize(0.6f, 0.6f, 0.06f));
    addShape(part("Barrel", base, metres(0, 2.1f, 0.05f)), VisualShape::Column, {0.2f, 0.24f, 0.12f, 1},
             boxSize(0.3f, 2.4f, 0.3f), {});
    Object& muzzle = part("TankBulletPosition", base, metres(0, 3.1f, 0.1f));
    pc.TankBulletPosition = &muzzle;
    pc.BulletShootParticles = &effect("BulletShootParticles", muzzle, Vec3(0), {1, 0.6f, 0.1f, 1},
                                      boxSize(0.8f, 0.8f, 0.8f), 0.2f, false, true);
    pc.TankBody = &tank;
    pc.TankBaseModel = &base;
}

void buildWheels(Object& car, PlayerCar& pc) {
    Object& tyres = part("PlayerCarTyres", car, Vec3(0));
    const Rgba black{0.08f, 0.08f, 0.08f, 1};
    auto axle = [&](const char* name, float ahead) -> RotateAround& {
        Object& a = part(name, tyres, metres(0, ahead, kWheelRadius));
        for (float side : {-1.f, 1.f}) {
            Object& wheel = part(side < 0 ? "Left" : "Right", a, metres(side * 0.92f, 0, 0));
            addShape(wheel, VisualShape::Cylinder, black, boxSize(0.32f, 2 * kWheelRadius, 2 * kWheelRadius), {});
            // A light hub cap on the outer face, so the spin and the wheel read as round.
            addShape(part("Hub", wheel, metres(side * 0.17f, 0, 0)), VisualShape::Cylinder, {0.7f, 0.7f, 0.72f, 1},
                     boxSize(0.02f, kWheelRadius, kWheelRadius), {});
        }
        auto& spin = a.addComponent<RotateAround>();
        spin.eular = Vec3(-720, 0, 0);
        return spin;
    };
    pc.FrontTyreRotation = &axle("FrontTyres", 1.35f);
    pc.BackTyreRotation = &axle("BackTyres", -1.35f);
    pc.PlayerCarTyres = &tyres;
}

// The nitro's look: two blue flames with white-hot cores from the exhausts and speed
// lines streaming past both sides of the car; all glow, and all slide so they move.
Effect& nitroFlame(Object& car) {
    Object& root = part("NitroParticles", car, metres(0, -2.9f, 0.45f), false);
    for (float side : {-0.45f, 0.45f}) {
        Object& flame = part("Flame", root, metres(side, -0.6f, 0));
        addBox(flame, {0.25f, 0.55f, 1, 0.85f}, boxSize(0.42f, 1.8f, 0.36f)).emissive = true;
        addBox(part("Core", flame, metres(0, 0.35f, 0)), {1, 0.95f, 0.75f, 1}, boxSize(0.2f, 0.9f, 0.18f))
            .emissive = true;
        auto& flicker = flame.addComponent<LeftRightMove>();
        flicker.delta = 0.22f / kCarScale;
        flicker.Yspeed = side < 0 ? 37.f : 41.f;
    }
    struct Line {
        float right, ahead, up, length;
    };
    constexpr Line kLines[] = {{-1.7f, 3, 0.5f, 5},  {1.8f, 1, 0.9f, 6},   {-2.4f, -1, 1.4f, 4},
                               {2.5f, 4, 0.3f, 5},   {-3.1f, 2, 0.8f, 6},  {3.2f, -2, 1.2f, 4}};
    int i = 0;
    for (const Line& l : kLines) {
        Object& line = part("SpeedLine", root, metres(l.right, l.ahead, l.up));
        addBox(line, {1, 1, 1, 0.55f}, boxSize(0.06f, l.length, 0.06f)).emissive = true;
        auto& slide = line.addComponent<LeftRightMove>();
        slide.delta = 2.5f / kCarScale;
        slide.Yspeed = 9.f + 2.3f * static_cast<float>(i++);
    }
    Effect& e = root.addComponent<Effect>();
    e.duration = 1;
    e.loop = true;
    return e;
}

void buildEffects(Object& car, PlayerCar& pc) {
    Object& lights = part("CarHeadLights", car, metres(0, 2.5f, 0));
    // Two pools of light on the road ahead, brightest near the lamps.
    for (float side : {-0.6f, 0.6f}) {
        Object& beam = part(side < 0 ? "Left" : "Right", lights, metres(side, 2.2f, 0.03f));
        addBox(beam, {1, 0.95f, 0.65f, 0.28f}, boxSize(1.3f, 5, 0.02f)).emissive = true;
        addBox(part("Core", beam, metres(0, -1.2f, 0.01f)), {1, 0.97f, 0.8f, 0.35f}, boxSize(0.8f, 2.2f, 0.02f))
            .emissive = true;
    }
    pc.CarHeadLights = &lights;

    Object& magnet = part("MagnetSphere", car, Vec3(0), false);
    magnet.tag = "Magnet";
    magnet.addComponent<SphereCollider>(8 / kCarScale, true);
    pc.MagnetSphere = &magnet;
    pc.MagnetParticles = &effect("MagnetParticles", car, Vec3(0), {0.9f, 0.2f, 0.3f, 0.5f}, boxSize(6, 6, 0.1f),
                                 1, true);

    pc.NitroParticles = &nitroFlame(car);
    pc.CoinCollectingParticles = &effect("CoinCollectingParticles", car, metres(0, 0, 1.5f), {1, 0.85f, 0.1f, 1},
                                         boxSize(1.2f, 1.2f, 0.1f), 0.5f);
    pc.FuelCollectingParticles = &effect("FuelCollectingParticles", car, metres(0, 0, 1.5f),
                                         {0.2f, 0.85f, 0.3f, 1}, boxSize(1.2f, 1.2f, 0.1f), 0.5f);
    pc.NitroCollectingParticles = &effect("NitroCollectingParticles", car, metres(0, 0, 1.5f),
                                          {0.2f, 0.9f, 0.95f, 1}, boxSize(1.2f, 1.2f, 0.1f), 0.5f);
    pc.CoinDropppingParticles = &effect("CoinDropppingParticles", car, metres(0, -1, 1), {0.85f, 0.65f, 0.1f, 1},
                                        boxSize(2, 2, 0.1f), 0.8f);
    // Active at zero scale: the run's respawn grows it around the car and shrinks it.
    Effect& portal = effect("RespawnPortalParticle", car, Vec3(0), {0.6f, 0.3f, 1, 0.8f},
                            boxSize(4, 4, 0.1f) * kCarScale, 1, true, true);
    portal.transform().setLocalScale(Vec3(0));
    pc.RespawnPortalParticle = &portal;
}

}  // namespace

Object& makePlayerCar(Object* parent) {
    ConstructionScope scope;
    Object& car = Object::create("PlayerCar", parent);
    car.tag = "Player";
    car.transform.setLocalPosition({0, 0, 0});
    car.transform.setLocalEulerAngles({270, 0, 0});
    car.transform.setLocalScale(Vec3(kCarScale));

    // The one "Player" collider: ramps and trains act at every enter, so no second one.
    car.addComponent<BoxCollider>(boxSize(2.1f, 4.8f, 1.5f));
    auto& body = car.addComponent<Rigidbody>();
    body.setUseGravity(false);
    body.setDrag(VehicleController::kDefaultDrag);
    auto& vc = car.addComponent<VehicleController>();
    auto& record = car.addComponent<PlayerHandler>();
    auto& pc = car.addComponent<PlayerCar>();
    pc.vehicleController = &vc;
    pc.playerHandler = &record;
    auto& models = car.addComponent<VehicleManager>();

    buildCarBodies(car, pc, models);
    buildTransformations(car, pc);
    buildTank(car, pc);
    buildWheels(car, pc);
    buildEffects(car, pc);

    Object& shadow = Object::create("PlayerCarShadow", parent);
    // The shadow object rides at FakeShadow::kHeight; its blob lies just above the road.
    Object& blobObject = Object::create("Blob", &shadow);
    blobObject.transform.setLocalPosition({0, 0.01f - FakeShadow::kHeight, 0});
    auto& blob = blobObject.addComponent<Visual>();
    blob.color = {0, 0, 0, 0.4f};
    blob.size = {2.6f, 0.01f, 5.4f};
    blob.shape = VisualShape::Disc;
    shadow.addComponent<FakeShadow>().Target = &car;
    shadow.transform.setLocalPosition({0, FakeShadow::kHeight, 0});
    return car;
}

}  // namespace lr
