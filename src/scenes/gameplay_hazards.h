#pragma once
// The gameplay scene's hazard part: the spawn schedule on "SpawnerManager" (made if the
// scene has none) with its switches, cycle times and first send times, and the tank's
// manager with the pickup and bullet templates, and the parachute every traffic car
// hangs from after a throw.
#include "platform/core/object.h"

namespace lr {

/// Adds the schedule and the tank to the gameplay scene under sceneRoot, and gives the
/// parachute of every traffic car of its "TrafficPool", extra traffic included, its
/// Parachute behaviour with the ride animation.
void buildGameplayHazards(Object& sceneRoot);

/// The tank pickup on the road: a dark green tank with a trigger, tag-free.
Object& makeTankPickup(Object* parent);
/// One tank shot: tag "Bullet", a kinematic body and a solid collider.
Object& makeTankBullet(Object* parent);

}  // namespace lr
