#include "hazards/parachute.h"

#include "platform/core/reflect.h"
#include "platform/render/render.h"

#include <string>

namespace lr {

void Parachute::DisavleParachute() { gameObject().setActive(false); }

Parachute& Parachute::fitTo(Object& chute) {
    if (Parachute* fitted = chute.getComponent<Parachute>()) return *fitted;
    ConstructionScope scope;
    auto& chuteBehaviour = chute.addComponent<Parachute>();
    auto& ride = chute.addComponent<Animator>();
    const std::string state(kRideState);
    const std::string handler(kDisableHandler);
    ride.addState(state, kRideSeconds);
    ride.addEvent(state, 1, handler);
    Parachute* target = &chuteBehaviour;
    ride.setHandler(handler, [target] { target->DisavleParachute(); }, &chuteBehaviour);
    return chuteBehaviour;
}

LR_REFLECT(Parachute, nullptr, op("DisavleParachute", &Parachute::DisavleParachute));

}  // namespace lr
