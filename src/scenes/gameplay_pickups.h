#pragma once
// The gameplay scene's collectables and timed powers: the four pickup pools with their
// item templates, the collector behind the car, the coin, nitro, fuel and magnet
// managers, the car's magnet volume behaviour, the speed lines, and the fuel gauge,
// low-fuel warning, coin count and nitro bar on the run's screen.
#include "platform/core/object.h"

namespace lr {

/// Builds everything under sceneRoot. Call it after the car, camera, sun, traffic pool
/// and the "GameplayPanel" screen exist under sceneRoot (found there by name; a missing
/// one leaves its link empty and the HUD goes on a screen of its own).
void buildGameplayPickups(Object& sceneRoot);

namespace pickup_templates {
/// One pooled copy holding one item, as the pools make them (also for hand-placed items).
Object& makeCoinCopy(Object* parent);
Object& makeFuelCopy(Object* parent);
Object& makeNitroCopy(Object* parent);
Object& makeMagnetCopy(Object* parent);
}  // namespace pickup_templates

}  // namespace lr
