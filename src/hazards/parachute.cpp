/*
 * Fits an object with a timed animation whose event deactivates that same object, linking the two
 * by handler name.
 */
#include "hazards/parachute.h"

#include "platform/core/reflect.h"
#include "platform/render/render.h"

namespace lr {

void Parachute::DisavleParachute() { gameObject().setActive(false); }

Parachute& Parachute::fitTo(Object& chute) {
    // An object fitted earlier returns here, so repeated calls never stack a second Animator or
    // handler on it.
    if (Parachute* fitted = chute.getComponent<Parachute>()) return *fitted;
    ConstructionScope scope;
    auto& chuteBehaviour = chute.addComponent<Parachute>();
    auto& ride = chute.addComponent<Animator>();
    ride.addState(kRideState, kRideSeconds);
    ride.addEvent(kRideState, 1, kDisableHandler);
    Parachute* target = &chuteBehaviour;
    ride.setHandler(kDisableHandler, [target] { target->DisavleParachute(); }, &chuteBehaviour);
    return chuteBehaviour;
}

LR_REFLECT(Parachute, nullptr, op("DisavleParachute", &Parachute::DisavleParachute));

}  // namespace lr
