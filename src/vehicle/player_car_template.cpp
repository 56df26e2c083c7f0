/*
 * Builds the player's car as a tree of objects in code. makePlayerCar sets up the root with its
 * collider, physics and behaviours, then the build functions hang the car bodies, transformations,
 * tank, wheels and effects under it. Each of them stores what it makes in PlayerCar or
 * VehicleManager, so both components have to exist before the first one runs. Positions and sizes
 * are written in metres and divided by kCarScale, which the root's own scale multiplies back.
 */
#include "vehicle/player_car_template.h"

#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "presentation/left_right_move.h"
#include "presentation/rotate_around.h"
#include "vehicle/car_catalog.h"
#include "vehicle/fake_shadow.h"
#include "vehicle/player_car.h"
#include "vehicle/vehicle_manager.h"

#include <memory>
#include <string>

namespace lr {

namespace {

// The car's own frame: x right, -y ahead, +z up, in model units.
Vec3 metres(float right, float ahead, float up) { return Vec3(right, -ahead, up) / kCarScale; }
// A box of width, length and height in metres, in the car's frame.
Vec3 boxSize(float width, float length, float height) { return Vec3(width, length, height) / kCarScale; }

// Each call makes a separate material, so bodies dissolve independently, while boxes given the
// same one fade together. An amount of 1 starts them dissolved away.
std::shared_ptr<Material> dissolveMaterial(std::string name, float amount) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->setFloat(PlayerCar::kDissolve, amount);
    return m;
}

// Without a material the box has no dissolve amount and stays solid. The returned Visual lets the
// caller add a label or shape.
Visual& addBox(Object& o, const Rgba& color, const Vec3& size, const std::shared_ptr<Material>& material = {}) {
    auto& v = o.addComponent<Visual>();
    v.color = color;
    v.size = size;
    v.sharedMaterial = material;
    return v;
}

// Sets no scale of its own, so a part at any depth still has only the root's kCarScale above it
// and metres() holds for nested parts too.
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

// Objects start inactive unless asked otherwise; an effect is shown by activating its object, as
// the nitro does with NitroParticles.
Effect& effect(const std::string& name, Object& parent, const Vec3& at, const Rgba& color, const Vec3& size,
               float seconds, bool loop = false, bool active = false) {
    Object& o = part(name, parent, at, active);
    addBox(o, color, size).shape = VisualShape::Flat;
    auto& e = o.addComponent<Effect>();
    e.duration = seconds;
    e.loop = loop;
    return e;
}

void buildCarBodies(Object& car, PlayerCar& pc, VehicleManager& vm) {
    Object& bodies = part("PlayerCarBodies", car, Vec3(0));
    for (const CarInfo& info : carCatalog()) {
        const std::string n = std::to_string(info.number);
        // The bodies are all active from the start; the dissolve amount of 1 is what keeps them
        // out of sight.
        auto material = dissolveMaterial("Car" + n + "Dissolve", 1);
        const Vec3 s = info.bodySize;
        // Puts the underside 0.6 m below the car's origin whatever the height: a body 1.4 m high
        // is centred at 0.7 - 0.6 = 0.1 and reaches down to -0.6.
        Object& body = part("Car" + n, bodies, metres(0, 0, s.y * 0.5f - 0.6f));
        // The catalog size has height in y and length in z, while boxSize takes width, length,
        // height, hence the swapped order.
        Visual& renderer = addBox(body, info.color, boxSize(s.x, s.z, s.y), material);
        renderer.label = std::string(info.name);
        // A cabin of each car's own shape, dissolving with the body.
        Object& cabin = part("Cabin", body, metres(0, -s.z * 0.1f * info.number, s.y * 0.5f));
        // The cabin's length grows with the car's number, 0.42 of the body for number 1 and 0.54
        // for number 2, and its centre moves back by a further tenth of the body each time. It is
        // centred on the roof line, so its lower half sits inside the body.
        addBox(cabin, {info.color.r * 0.7f, info.color.g * 0.7f, info.color.b * 0.7f, 1},
               boxSize(s.x * 0.85f, s.z * (0.3f + 0.12f * info.number), s.y * 0.45f), material);
        auto& vibration = body.addComponent<LeftRightMove>();
        vibration.delta = 0.04f / kCarScale;
        vibration.Xspeed = 60;
        vibration.setEnabled(false);  // the nitro switches it on

        // The four lists grow together, so one index means the same car in each of them; add or
        // skip entries in all four at once.
        vm.PlayerCarObjects.push_back(&body);
        vm.PlayerCarDissolveMaterials.push_back(material);
        vm.PlayerCarMeshRenderer.push_back(&renderer);
        vm.PlayerCarVibration.push_back(&vibration);
    }
    vm.PlayerCarScript = &pc;
}

void buildTransformations(Object& car, PlayerCar& pc) {
    // The materials come first because each box copies the shared pointer it is given; one
    // assigned afterwards would not reach boxes already built.
    pc.PlaneMaterial = dissolveMaterial("PlaneDissolve", 1);
    pc.UFOMaterial = dissolveMaterial("UFODissolve", 1);
    pc.FireTruckMaterial = dissolveMaterial("FireTruckDissolve", 1);
    pc.RamHornsMaterial = dissolveMaterial("RamHornsDissolve", 1);

    Object& plane = transformationBody("PlaneModel", car, pc.PlaneMaterial, {0.92f, 0.92f, 0.95f, 1},
                                       boxSize(1.2f, 6, 1.2f), "PLANE");
    // Wings and tail use the plane's own material, so a single dissolve amount fades the whole
    // model.
    addBox(part("Wings", plane, metres(0, 0.5f, 0)), {0.7f, 0.75f, 0.8f, 1}, boxSize(9, 1.6f, 0.25f),
           pc.PlaneMaterial);
    addBox(part("Tail", plane, metres(0, -2.6f, 0.6f)), {0.7f, 0.75f, 0.8f, 1}, boxSize(3, 0.8f, 0.2f),
           pc.PlaneMaterial);
    pc.PlaneModel = &plane;

    Object& ufo = transformationBody("UFOModel", car, pc.UFOMaterial, {0.55f, 0.3f, 0.85f, 1},
                                     boxSize(5.5f, 5.5f, 0.6f), "UFO");
    addBox(part("Dome", ufo, metres(0, 0, 0.6f)), {0.6f, 0.95f, 0.9f, 1}, boxSize(2, 2, 1), pc.UFOMaterial);
    pc.UFOModel = &ufo;

    Object& truck = transformationBody("FireTruckModel", car, pc.FireTruckMaterial, {0.9f, 0.08f, 0.05f, 1},
                                       boxSize(2.5f, 7, 2.4f), "FIRE");
    addBox(part("Ladder", truck, metres(0, -0.5f, 1.4f)), {0.8f, 0.8f, 0.8f, 1}, boxSize(0.6f, 6, 0.3f),
           pc.FireTruckMaterial);
    pc.FireTruckModel = &truck;

    // Horns over the front of the car, which stays visible under them.
    Object& ram = part("RamBodyModel", car, metres(0, 2.2f, 0.4f), false);
    addBox(ram, {0.45f, 0.3f, 0.15f, 1}, boxSize(2.2f, 0.8f, 0.8f), pc.RamHornsMaterial).label = "RAM";
    // Horn positions count from the ram body, not the car: 2.2 + 0.6 puts their centres 2.8 m
    // ahead, and their tips at 3.5 m reach past the car's collider, which ends at 2.4 m.
    addBox(part("HornLeft", ram, metres(-1.1f, 0.6f, 0.3f)), {0.95f, 0.9f, 0.75f, 1}, boxSize(0.4f, 1.4f, 0.4f),
           pc.RamHornsMaterial);
    addBox(part("HornRight", ram, metres(1.1f, 0.6f, 0.3f)), {0.95f, 0.9f, 0.75f, 1}, boxSize(0.4f, 1.4f, 0.4f),
           pc.RamHornsMaterial);
    pc.RamBodyModel = &ram;
}

void buildTank(Object& car, PlayerCar& pc) {
    // Unlike the transformation bodies, the tank is created active and has no dissolve material,
    // so no dissolve amount acts on it.
    Object& tank = part("TankBody", car, metres(0, 0, 0));
    addBox(tank, {0.33f, 0.4f, 0.2f, 1}, boxSize(2.8f, 5, 1.4f)).label = "TANK";
    Object& base = part("TankBaseModel", tank, metres(0, 0, 1));
    addBox(base, {0.28f, 0.34f, 0.17f, 1}, boxSize(1.8f, 2, 0.8f));
    addBox(part("Barrel", base, metres(0, 1.8f, 0.1f)), {0.2f, 0.24f, 0.12f, 1}, boxSize(0.3f, 2.4f, 0.3f));
    // Barrel and muzzle are children of the base and turn with it. The barrel is centred at 1.8 m
    // and 2.4 m long, so it ends at 3 m and the muzzle sits 0.1 m beyond.
    Object& muzzle = part("TankBulletPosition", base, metres(0, 3.1f, 0.1f));
    pc.TankBulletPosition = &muzzle;
    // Its object is active from the start, unlike most effects here, and it plays for 0.2 s
    // without looping.
    pc.BulletShootParticles = &effect("BulletShootParticles", muzzle, Vec3(0), {1, 0.6f, 0.1f, 1},
                                      boxSize(0.8f, 0.8f, 0.8f), 0.2f, false, true);
    pc.TankBody = &tank;
    pc.TankBaseModel = &base;
}

void buildWheels(Object& car, PlayerCar& pc) {
    Object& tyres = part("PlayerCarTyres", car, Vec3(0));
    const Rgba black{0.08f, 0.08f, 0.08f, 1};
    // One object per axle carries both tyres, so a single RotateAround turns the pair. The
    // returned reference is to a component the axle object holds, so it outlives the lambda.
    auto axle = [&](const char* name, float ahead) -> RotateAround& {
        Object& a = part(name, tyres, metres(0, ahead, -0.55f));
        for (float side : {-1.f, 1.f})
            addBox(part(side < 0 ? "Left" : "Right", a, metres(side * 0.95f, 0, 0)), black,
                   boxSize(0.3f, 0.7f, 0.7f));
        auto& spin = a.addComponent<RotateAround>();
        // Turns about x, the car's sideways axis, which is the line the two tyres share.
        spin.eular = Vec3(-720, 0, 0);
        return spin;
    };
    pc.FrontTyreRotation = &axle("FrontTyres", 1.3f);
    pc.BackTyreRotation = &axle("BackTyres", -1.3f);
    pc.PlayerCarTyres = &tyres;
}

void buildEffects(Object& car, PlayerCar& pc) {
    Object& lights = part("CarHeadLights", car, metres(0, 2.5f, 0));
    // The beams count from the lights object: 2.5 + 2 puts their centres 4.5 m ahead, and at 4 m
    // long they cover 2.5 to 6.5 m.
    for (float side : {-0.6f, 0.6f})
        addBox(part(side < 0 ? "Left" : "Right", lights, metres(side, 2, 0)), {1, 0.95f, 0.6f, 0.6f},
               boxSize(0.9f, 4, 0.1f))
            .shape = VisualShape::Flat;
    pc.CarHeadLights = &lights;

    Object& magnet = part("MagnetSphere", car, Vec3(0), false);
    magnet.tag = "Magnet";
    // The radius is 8 m in the world once the root's scale is applied. The object starts inactive,
    // so the collider plays no part until something activates it.
    magnet.addComponent<SphereCollider>(8 / kCarScale, true);
    pc.MagnetSphere = &magnet;
    // Hangs on the car and not on the magnet object, so it has to be switched on and off
    // separately.
    pc.MagnetParticles = &effect("MagnetParticles", car, Vec3(0), {0.9f, 0.2f, 0.3f, 0.5f}, boxSize(6, 6, 0.1f),
                                 1, true);

    pc.NitroParticles = &effect("NitroParticles", car, metres(0, -2.9f, -0.2f), {0.3f, 0.6f, 1, 1},
                                boxSize(0.9f, 1.6f, 0.4f), 1, true);
    // The three collecting effects share one spot, 1.5 m above the car, and run 0.5 s without
    // looping; only the colour tells them apart.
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
    // The size above is multiplied by kCarScale to undo boxSize's division, so the portal is 4 m
    // wide when its local scale reaches 1 / kCarScale, not 1.
    portal.transform().setLocalScale(Vec3(0));
    pc.RespawnPortalParticle = &portal;
}

}  // namespace

Object& makePlayerCar(Object* parent) {
    // Opened before the first object and held until the return, so the whole tree is made and
    // linked inside it.
    ConstructionScope scope;
    Object& car = Object::create("PlayerCar", parent);
    car.tag = "Player";
    car.transform.setLocalPosition({0, 0, 0});
    // metres() and boxSize() rely on this tilt: it turns the car's local z to point up and its
    // local -y to point ahead.
    car.transform.setLocalEulerAngles({270, 0, 0});
    car.transform.setLocalScale(Vec3(kCarScale));

    // The one "Player" collider: ramps and trains act at every enter, so no second one.
    car.addComponent<BoxCollider>(boxSize(2.1f, 4.8f, 1.5f));
    auto& body = car.addComponent<Rigidbody>();
    // With gravity off, the body does not sink between the moves that set its height.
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

    // A sibling of the car, not a child, so it takes on neither the tilt nor kCarScale. Its size
    // is therefore in plain metres with y up, and destroying the car does not by itself remove it.
    Object& shadow = Object::create("PlayerCarShadow", parent);
    auto& blob = shadow.addComponent<Visual>();
    blob.color = {0, 0, 0, 0.45f};
    blob.size = {2.4f, 0.01f, 5.2f};
    blob.shape = VisualShape::Flat;
    shadow.addComponent<FakeShadow>().Target = &car;
    shadow.transform.setLocalPosition({0, FakeShadow::kHeight, 0});
    return car;
}

}  // namespace lr
