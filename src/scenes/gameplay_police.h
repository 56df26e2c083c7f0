#pragma once
// The gameplay scene's police part: the chase's manager and the police car, and the
// rear trigger behaviour every traffic car carries.
#include "platform/core/object.h"
#include "scenes/gameplay_parts.h"

namespace lr {

class TrafficCar;

/// Adds PoliceCarManager and the (inactive) police car under parts.root (throws without one).
void buildGameplayPolice(const GameplayParts& parts);


/// Puts BackCollision on car's rear trigger, with the car's parachute and a sparks
/// effect. Hook it to TrafficPool::onCarCreated so every car, extra traffic included,
/// carries it.
void attachBackCollision(TrafficCar& car);

}  // namespace lr
