#include "hazards/parachute.h"

#include "platform/core/reflect.h"

namespace lr {

void Parachute::DisavleParachute() { gameObject().setActive(false); }

LR_REFLECT(Parachute, nullptr, op("DisavleParachute", &Parachute::DisavleParachute));

}  // namespace lr
