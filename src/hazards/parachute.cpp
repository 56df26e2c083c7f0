/*
 * Turns a plain chute object into a parachute that puts itself away. fitTo adds the behaviour and
 * an animator with a single state, whose event calls a handler that deactivates the object. The
 * stripes and cords are child objects with a Visual, built once in the same call.
 */
#include "hazards/parachute.h"

#include "platform/core/reflect.h"
#include "platform/render/render.h"

#include <string>

namespace lr {

namespace {

constexpr Rgba kCord{0.9f, 0.9f, 0.85f, 1};
constexpr Rgba kStripeOnRed{0.98f, 0.98f, 0.98f, 1};
constexpr Rgba kStripeOnWhite{0.95f, 0.3f, 0.3f, 1};

Visual& addLook(Object& parent, const char* name, const Vec3& at, const Rgba& colour, const Vec3& size) {
    Object& o = Object::create(name, &parent);
    o.transform.setLocalPosition(at);
    auto& v = o.addComponent<Visual>();
    v.color = colour;
    v.size = size;
    return v;
}

// Cords down to the car and a stripe across each canopy half, added after the halves
// so they stay the chute's first two children. A stripe grows and folds with its half.
void dressChute(Object& chute) {
    for (std::size_t i = 0; i < 2; ++i) {
        Object* half = chute.child(i);
        const Visual* canopy = half ? half->getComponent<Visual>() : nullptr;
        if (!canopy) continue;
        const Vec3 s = canopy->size;
        // A canopy of size (2, 1, 2) gets a stripe 0.7 wide, 0.3 high and 2.02 deep, centred 0.6
        // up. The extra 1% of depth keeps the stripe's end faces from coinciding with the
        // canopy's.
        addLook(*half, "Stripe", {0, s.y * 0.6f, 0}, i == 0 ? kStripeOnRed : kStripeOnWhite,
                {s.x * 0.35f, s.y * 0.3f, s.z * 1.01f});
    }
    // The four cords stand at x 1.12 and z 0.64 either side of the centre (1.4 x 0.8 and 0.8 x
    // 0.8).
    for (float x : {-1.4f, 1.4f})
        for (float z : {-0.8f, 0.8f}) addLook(chute, "Cord", {x * 0.8f, -0.2f, z * 0.8f}, kCord, {0.04f, 1.2f, 0.04f});
}

}  // namespace

void Parachute::DisavleParachute() { gameObject().setActive(false); }

Parachute& Parachute::fitTo(Object& chute) {
    // A chute that is already fitted returns here, so a repeated call adds no second animator,
    // stripes or cords.
    if (Parachute* fitted = chute.getComponent<Parachute>()) return *fitted;
    ConstructionScope scope;
    auto& chuteBehaviour = chute.addComponent<Parachute>();
    auto& ride = chute.addComponent<Animator>();
    ride.addState(kRideState, kRideSeconds);
    ride.addEvent(kRideState, 1, kDisableHandler);
    Parachute* target = &chuteBehaviour;
    ride.setHandler(kDisableHandler, [target] { target->DisavleParachute(); }, &chuteBehaviour);
    dressChute(chute);
    return chuteBehaviour;
}

LR_REFLECT(Parachute, nullptr, op("DisavleParachute", &Parachute::DisavleParachute));

}  // namespace lr
