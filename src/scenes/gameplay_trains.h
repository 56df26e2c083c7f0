#pragma once
// The gameplay scene's trains, traps and ramps: the train with its track, the ramps with
// their warning sign, the bear trap with its escape screen, the oil patch with its
// splash, and the placer that puts traps on the road as the car drives.
#include "platform/core/object.h"
#include "scenes/gameplay_parts.h"

namespace lr {

/// Adds trains, traps and ramps under parts.root, their warnings and the trap's escape
/// screen on the in-run panel; throws when either is missing.
void buildGameplayTrains(const GameplayParts& parts);

/// A ramp: `Ramp` with a trigger.
Object& makeRamp(Object* parent);
/// A bear trap: `BearTrap` with a trigger, its close-up camera and reference point.
Object& makeBearTrap(Object* parent);
/// An oil patch: `OilTrap` with a flat trigger.
Object& makeOilPatch(Object* parent);

/// Drops traps ahead of the car while the run's schedule is on: one every Spacing
/// metres of the car's travel, bear traps and oil patches in turn; a bear trap waits
/// for the car to head for the middle lane and lies ReactSeconds of driving ahead. Nothing in the
/// schedule sends them, so this is what brings them into play.
class TrapPlacer final : public Component {
public:
    /// Metres of the car's travel between two traps; <= 0 places none.
    float Spacing = 700;
    /// The next trap is placed once the car's z passes this.
    float nextAtZ = 0;
    /// The next trap is an oil patch (otherwise a bear trap).
    bool oilNext = false;
    /// Seconds of driving between a bear trap appearing and the car reaching it.
    float ReactSeconds = 1.5f;
    /// Metres past the due point a bear trap waits for the car to head for the middle lane.
    float MiddleLaneWait = 400;
    /// Metres from the car's centre to its nose, and the nearest a trap is ever placed.
    static constexpr float kCarNose = 2.4f;
    static constexpr float kNearestTrap = 30;

    void fixedUpdate() override;
    std::string_view typeName() const override { return "TrapPlacer"; }

private:
    bool armed_ = false;
};

}  // namespace lr
