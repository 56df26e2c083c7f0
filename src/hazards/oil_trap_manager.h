#pragma once
// Oil patches: `OilTrapManager` places one in a random lane ahead of the car and plays
// the full-screen splash when the car drives through one (`OilTrap`,
// hazards/oil_trap.h). The oil does not change the car's motion.
#include "platform/core/object.h"
#include "platform/core/object_template.h"
#include "platform/core/random.h"

#include <vector>

namespace lr {

class UiImage;

class OilTrapManager final : public Component {
public:
    static OilTrapManager* instance;

    /// The patch; its copy carries `OilTrap` and a trigger.
    ObjectTemplate OilTrapTemplate;
    /// World x of lanes 0..4.
    std::vector<int> possibleXMovements{-6, -3, 0, 3, 6};
    /// Metres ahead of the car a patch is placed.
    float DistanceToPlayer = 80;
    /// The splash; hidden and scaled to 0 on the first frame.
    Weak<UiImage> OilImageUI;
    int SpawnLane = 0;
    /// The lane draw; seeded from the world's source at creation.
    Random rand;

    /// Places a patch in a random lane; it leaves by itself 10 s later.
    void SendOilTrap();
    /// The 2.5 s splash (scaled time); the image stays active, invisible, after it.
    void ShowOilMark();
    /// Hides the splash at once.
    void DisableOilTrap();

    OilTrapManager();
    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "OilTrapManager"; }
};

}  // namespace lr
