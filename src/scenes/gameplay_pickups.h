#pragma once
// The gameplay scene's collectables and timed powers: the four pickup pools with their
// item templates, the collector behind the car, the coin, nitro, fuel and magnet
// managers, the car's magnet volume behaviour, the speed lines, and the fuel gauge,
// low-fuel warning, coin count and nitro bar on the run's screen.
#include "platform/core/object.h"
#include "scenes/gameplay_parts.h"

namespace lr {

/// Builds everything under parts.root, wired to the car (and its magnet volume), the
/// car camera, the sun, the traffic pool and the in-run panel of `parts`; throws when
/// one of them is missing.
void buildGameplayPickups(const GameplayParts& parts);

namespace pickup_templates {
/// One pooled copy holding one item, as the pools make them (also for hand-placed items).
Object& makeCoinCopy(Object* parent);
Object& makeFuelCopy(Object* parent);
Object& makeNitroCopy(Object* parent);
Object& makeMagnetCopy(Object* parent);
}  // namespace pickup_templates

}  // namespace lr
