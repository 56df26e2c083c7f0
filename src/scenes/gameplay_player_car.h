#pragma once
// The player car of the gameplay scene, built whole: the car object with its
// controller, vehicle kit controller, player record, body and the chosen-car switch,
// its bodies and transformation bodies, attached effects, and its shadow beside it.
#include "platform/core/object.h"

namespace lr {

/// The car object's resting scale: its children are authored in model units of
/// 1 / kCarScale metres (the run's respawn grows the car back to this scale).
inline constexpr float kCarScale = 92.07118f;

/// Builds the car under parent (with its shadow as a sibling) and returns the car
/// object, named "PlayerCar", tagged "Player", at local Euler (270, 0, 0), in lane 2.
Object& makePlayerCar(Object* parent);

}  // namespace lr
