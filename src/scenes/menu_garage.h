#pragma once
// The garage's part of the main menu scene: the stage with the car models, the overlay
// over it with the way into the garage, and the garage panel itself.
#include "platform/core/object.h"

namespace lr {

class MainManager;

/// Builds "GarageAndCars" (the stage), "GarageAndCarsMenu" (the overlay) and
/// "GaragePanel" under `screen`, the GarageManager under `root`, and hands them to `menu`.
/// Call it before the other panels are built so the stage lies beneath them.
void buildMenuGarage(Object& screen, Object& root, MainManager& menu);

}  // namespace lr
