#include "platform/kits/racing.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {

constexpr Vec3 kCarSize{2.0f, 1.4f, 4.2f};
constexpr float kKmh = 3.6f;

// Distinct body colours, so cars in neighbouring lanes read apart from above.
constexpr Rgba kPalette[] = {
    {0.85f, 0.18f, 0.16f, 1}, {0.16f, 0.42f, 0.85f, 1}, {0.95f, 0.78f, 0.15f, 1},
    {0.20f, 0.70f, 0.32f, 1}, {0.92f, 0.92f, 0.92f, 1}, {0.55f, 0.30f, 0.75f, 1},
    {0.95f, 0.50f, 0.15f, 1}, {0.25f, 0.25f, 0.28f, 1},
};

// What a traffic car looks like; the collider stays the plain kCarSize box. The car's
// own Visual is its upper part (cabin or van box) around the car's centre, which rides
// roadY above the road; the lower body, windows, lights and wheels hang below it. Three
// silhouettes (saloon, van, pickup) times the palette, so neighbours read apart.
constexpr Rgba kTrafficGlass{0.10f, 0.13f, 0.20f, 1};
constexpr Rgba kTrafficTyre{0.07f, 0.07f, 0.08f, 1};

Visual& addLook(Object& parent, const char* name, Vec3 at, Vec3 size, Rgba colour,
                VisualShape shape = VisualShape::Box) {
    Object& o = Object::create(name, &parent);
    o.transform.setLocalPosition(at);
    auto& v = o.addComponent<Visual>();
    v.size = size;
    v.color = colour;
    v.shape = shape;
    return v;
}

void buildTrafficLook(Object& car, int index, const Rgba& paint) {
    const Rgba dark{paint.r * 0.8f, paint.g * 0.8f, paint.b * 0.8f, 1};
    const int kind = index % 3;
    // Heights in the car's frame: its centre is 1.15 m above the road (the pool's roadY).
    constexpr float kGround = -1.15f;
    constexpr float kWheelR = 0.34f;
    const float bodyBottom = kGround + 0.28f;
    const float bodyH = kind == 1 ? 0.5f : 0.55f;
    const float bodyTop = bodyBottom + bodyH;
    const float halfL = kCarSize.z * 0.5f - 0.05f;

    auto& upper = car.addComponent<Visual>();
    upper.color = paint;
    float upperL = 2.0f, upperH = 0.6f;
    if (kind == 1) {
        upperL = 3.3f;
        upperH = 1.05f;
    } else if (kind == 2) {
        upperL = 1.5f;
        upperH = 0.7f;
    }
    upper.size = Vec3(kCarSize.x * (kind == 1 ? 0.95f : 0.82f), upperH, upperL);
    addLook(car, "Body", {0, bodyBottom + bodyH * 0.5f, 0}, {kCarSize.x * 0.98f, bodyH, halfL * 2}, dark);
    // Fill between the body and the upper part so no daylight shows through.
    const float gap = (-upperH * 0.5f) - bodyTop;
    if (gap > 0.01f)
        addLook(car, "Waist", {0, bodyTop + gap * 0.5f, 0}, {upper.size.x, gap, upper.size.z}, paint);
    addLook(car, "RearWindow", {0, upperH * 0.12f, -upperL * 0.5f - 0.02f},
            {upper.size.x * 0.82f, upperH * 0.5f, 0.04f}, kTrafficGlass);
    if (kind == 2)
        addLook(car, "Bed", {0, bodyTop + 0.01f, -halfL * 0.45f}, {kCarSize.x * 0.84f, 0.02f, halfL * 0.9f},
                {0.12f, 0.12f, 0.12f, 1});
    if (kind == 0)
        addLook(car, "Boot", {0, bodyTop + 0.01f, -halfL + 0.5f}, {kCarSize.x * 0.9f, 0.02f, 0.9f},
                {paint.r * 1.1f, paint.g * 1.1f, paint.b * 1.1f, 1});
    for (float side : {-1.f, 1.f}) {
        addLook(car, "TailLight", {side * kCarSize.x * 0.36f, bodyTop - 0.15f, -halfL - 0.02f},
                {0.38f, 0.14f, 0.05f}, {1.0f, 0.12f, 0.1f, 1})
            .emissive = true;
        for (float end : {-1.f, 1.f})
            addLook(car, "Wheel", {side * kCarSize.x * 0.46f, kGround + kWheelR, end * (halfL - 0.85f)},
                    {0.3f, 2 * kWheelR, 2 * kWheelR}, kTrafficTyre, VisualShape::Cylinder);
    }
    addLook(car, "Bumper", {0, bodyBottom + 0.1f, -halfL - 0.04f}, {kCarSize.x, 0.16f, 0.08f},
            {0.15f, 0.15f, 0.16f, 1});
}

std::vector<TrafficCar*>& registry() {
    static std::vector<TrafficCar*> cars;
    return cars;
}

}  // namespace

// ---- TrafficCar ---------------------------------------------------------------------

TrafficCar::TrafficCar() { registry().push_back(this); }

TrafficCar::~TrafficCar() { std::erase(registry(), this); }

void TrafficCar::findAll(std::vector<TrafficCar*>& out) {
    out.clear();
    for (TrafficCar* c : registry())
        if (c->gameObject().activeInHierarchy() && !c->gameObject().destroyPending()) out.push_back(c);
}

TrafficCar* TrafficCar::findFirst() {
    for (TrafficCar* c : registry())
        if (c->gameObject().activeInHierarchy() && !c->gameObject().destroyPending()) return c;
    return nullptr;
}

Rigidbody& TrafficCar::rigidbody() const {
    if (Rigidbody* b = body_.get()) return *b;
    Rigidbody* b = gameObject().getComponent<Rigidbody>();
    if (!b) b = &gameObject().addComponent<Rigidbody>();
    body_ = b;
    return *b;
}

void TrafficCar::setFrozen(bool on) { rigidbody().setKinematic(on); }

bool TrafficCar::frozen() const { return rigidbody().isKinematic(); }

// ---- TrafficPool ----------------------------------------------------------------------

std::size_t TrafficPool::carCount() const {
    std::size_t n = 0;
    for (const Entry& e : cars_) n += e.car ? 1 : 0;
    return n;
}

std::size_t TrafficPool::activeCount() const {
    std::size_t n = 0;
    for (const Entry& e : cars_)
        if (TrafficCar* c = e.car.get(); c && c->gameObject().activeSelf()) ++n;
    return n;
}

std::size_t TrafficPool::activeExtraCount() const {
    std::size_t n = 0;
    for (const Entry& e : cars_)
        if (e.car && (e.slot == Slot::Extra || e.slot == Slot::Retiring)) ++n;
    return n;
}

float TrafficPool::playerZ() const {
    const Object* p = player.get();
    return p ? p->transform.position().z : transform().position().z;
}

TrafficCar& TrafficPool::createCar() {
    ConstructionScope scope;  // every part exists before the car's first hooks
    const int index = static_cast<int>(cars_.size());
    Object& o = Object::create("TrafficCar", &gameObject(), false);
    auto& car = o.addComponent<TrafficCar>();
    const auto turn = static_cast<std::size_t>(index);
    buildTrafficLook(o, index,
                     palette.empty() ? kPalette[turn % std::size(kPalette)] : palette[turn % palette.size()]);
    o.addComponent<BoxCollider>(kCarSize);
    auto& body = o.addComponent<Rigidbody>();
    body.setUseGravity(false);
    body.setDrag(0);
    car.body_ = &body;

    Object& rear = Object::create("BackCollision", &o);
    rear.transform.setLocalPosition(Vec3(0, 0, -kCarSize.z * 0.5f - 0.3f));
    rear.addComponent<BoxCollider>(Vec3(kCarSize.x * 0.9f, kCarSize.y, 1.0f), true);
    car.rear_ = &rear;

    Object& chute = Object::create("Parachute", &o, false);
    chute.transform.setLocalPosition(Vec3(0, 2.2f, -0.5f));
    car.parachute_ = &chute;
    const char* names[2] = {"CanopyLeft", "CanopyRight"};
    for (int i = 0; i < 2; ++i) {
        Object& half = Object::create(names[i], &chute);
        half.transform.setLocalPosition(Vec3(i == 0 ? -0.8f : 0.8f, 0.6f, 0));
        half.transform.setLocalScale(Vec3(0, 0, 100));
        auto& hv = half.addComponent<Visual>();
        hv.color = i == 0 ? Rgba{0.95f, 0.3f, 0.3f, 1} : Rgba{0.95f, 0.95f, 0.95f, 1};
        hv.size = Vec3(0.016f, 0.002f, 0.022f);  // times the shown scale of 100
        car.canopy_[i] = &half;
    }
    if (onCarCreated) onCarCreated(car);
    cars_.push_back({&car, Slot::Idle});
    return car;
}

bool TrafficPool::laneFree(int lane, float z, const TrafficCar* self) const {
    const float x = lanes[static_cast<std::size_t>(lane)];
    for (const Entry& e : cars_) {
        const TrafficCar* c = e.car.get();
        if (!c || c == self || !c->gameObject().activeSelf()) continue;
        const Vec3 p = c->transform().position();
        if (std::abs(p.x - x) < 0.5f && std::abs(p.z - z) < minGap) return false;
    }
    return true;
}

void TrafficPool::place(TrafficCar& car, float pz) {
    Random& rng = Random::global();
    const float lo = std::min(spawnAheadMin, spawnAheadMax);
    const float hi = std::max(spawnAheadMin, spawnAheadMax);
    float z = pz + rng.range(lo, hi);
    int lane = rng.range(0, 5);
    // Try each lane in turn at this distance, then step further up the road; the road
    // ahead is long, so a free spot turns up within a few tries.
    bool found = false;
    for (int tries = 0; tries < 8 && !found; ++tries) {
        for (int k = 0; k < 5 && !found; ++k) {
            const int l = (lane + k) % 5;
            if (laneFree(l, z, &car)) {
                lane = l;
                found = true;
            }
        }
        if (!found) z += minGap;
    }
    car.transform().setPosition(Vec3(lanes[static_cast<std::size_t>(lane)], roadY, z));
    const float vlo = std::min(minSpeed, maxSpeed);
    const float vhi = std::max(minSpeed, maxSpeed);
    car.speedKmh_ = std::max(0.f, rng.range(vlo, vhi));
    car.rigidbody().setVelocity(Vec3(0, 0, car.speedKmh_ / kKmh));
}

void TrafficPool::activate(Entry& e, Slot slot, float pz) {
    TrafficCar* c = e.car.get();
    if (!c) return;
    TrafficCar& car = *c;
    e.slot = slot;
    car.extra_ = slot == Slot::Extra;
    place(car, pz);
    car.gameObject().setActive(true);
}

void TrafficPool::build() {
    built_ = true;
    if (!player) Log::info("TrafficPool {} has no player; traffic is placed around the pool", gameObject().name);
    if (baseCount < 0) {
        Log::warning("TrafficPool baseCount {} is negative; using 0", baseCount);
        baseCount = 0;
    }
    cars_.reserve(static_cast<std::size_t>(baseCount + 4 * std::max(0, extraBatchSize)));
    const float pz = playerZ();
    for (int i = 0; i < baseCount; ++i) {
        createCar();
        activate(cars_.back(), Slot::Base, pz);
    }
}

void TrafficPool::spawnMoreTraffic() {
    // A pool that is off keeps its road empty: extra cars made now would never recycle.
    if (extraBatchSize <= 0 || !enabled()) return;
    const float pz = playerZ();
    int left = extraBatchSize;
    // A retiring car still on the road simply stays: it is extra traffic again.
    for (Entry& e : cars_) {
        TrafficCar* c = e.car.get();
        if (left > 0 && c && e.slot == Slot::Retiring) {
            e.slot = Slot::Extra;
            c->extra_ = true;
            --left;
        }
    }
    for (Entry& e : cars_)
        if (left > 0 && e.car && e.slot == Slot::Idle) {
            activate(e, Slot::Extra, pz);
            --left;
        }
    while (left-- > 0) {
        createCar();
        activate(cars_.back(), Slot::Extra, pz);
    }
}

void TrafficPool::destroyExtraTraffic() {
    const float pz = playerZ();
    for (Entry& e : cars_) {
        TrafficCar* c = e.car.get();
        if (!c || e.slot != Slot::Extra) continue;
        c->extra_ = false;
        // Cars not yet in sight leave now; the ones the player can see drive on until
        // they fall behind, so nothing vanishes on screen.
        if (c->transform().position().z > pz + spawnAheadMin - 1) {
            c->gameObject().setActive(false);
            e.slot = Slot::Idle;
        } else {
            e.slot = Slot::Retiring;
        }
    }
}

void TrafficPool::fixedUpdate() {
    // Built at the first step it runs, not when enabled: a scene that switches the pool
    // off on its first frame (traffic waits for the count-down) never shows a car early.
    if (!built_) {
        build();
        return;
    }
    const float pz = playerZ();
    for (Entry& e : cars_) {
        TrafficCar* c = e.car.get();
        if (!c || e.slot == Slot::Idle) continue;
        // A kinematic car is the game's (frozen, shoved or in the air): leave it be.
        if (c->rigidbody().isKinematic()) continue;
        if (c->transform().position().z >= pz - recycleBehind) continue;
        if (e.slot == Slot::Retiring) {
            c->gameObject().setActive(false);
            e.slot = Slot::Idle;
        } else {
            place(*c, pz);
        }
    }
}

}  // namespace lr
