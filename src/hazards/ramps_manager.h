#pragma once
// Ramps: `RampsManager` shows a warning sign for 1 s, then places a ramp in a random lane
// ahead of the car; `Ramp` (hazards/ramp.h) throws the car into its spinning jump.
//
// Clock: the 1 s warning is a scale tween of the manager's own object (scaled time), so
// nothing else may sit on that object, the sign included.
#include "platform/core/object.h"
#include "platform/core/object_template.h"
#include "platform/core/random.h"

#include <vector>

namespace lr {

class RampsManager final : public Component {
public:
    static RampsManager* instance;

    /// The ramp; its copy carries `Ramp` and a trigger.
    ObjectTemplate RampTemplate;
    /// Shown for the 1 s before each ramp.
    Weak<Object> RampsWarningSign;
    /// World x of lanes 0..4.
    std::vector<int> possibleXMovements{-6, -3, 0, 3, 6};
    /// Metres ahead of the car the ramp is placed (when the warning ends).
    float DistanceToPlayer = 120;
    int SpawnLane = 0;
    /// The lane draw; seeded from the world's source at creation.
    Random rand;

    /// Warning sign now, the ramp 1 s later (scaled time).
    void SendRamp();

    RampsManager();
    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "RampsManager"; }

private:
    void placeRamp();
};

}  // namespace lr
