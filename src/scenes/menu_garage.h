#pragma once
// The garage's part of the main menu scene: the stage with the car models, the overlay
// over it with the way into the garage, and the garage panel itself.
#include "platform/core/object.h"

namespace lr {

class MainManager;

/// Builds "GarageAndCarsMenu" (the overlay) and "GaragePanel" with the stage
/// "GarageAndCars" inside it under `screen`, the GarageManager under `root`, and hands
/// them to `menu`. Call it before the menu's pop-ups are built so they open over the garage.
void buildMenuGarage(Object& screen, Object& root, MainManager& menu);

}  // namespace lr
