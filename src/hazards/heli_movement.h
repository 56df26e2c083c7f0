#pragma once
// The helicopter's weaving across the lanes before a drop: a random number of weaves
// of 1.25 s each (scaled time), then HeliManager::DropLetter.
#include "platform/core/object.h"
#include "platform/core/random.h"

#include <vector>

namespace lr {

class HeliMovement final : public Component {
public:
    static HeliMovement* instance;

    /// Local x of the helicopter per lane 0..4.
    std::vector<int> possibleXMovements{-6, -3, 0, 3, 6};
    /// Weaves are drawn from [MinLaneChanceTimes, MaxLaneChanceTimes); Min >= Max gives Min.
    int MinLaneChanceTimes = 2;
    int MaxLaneChanceTimes = 5;
    int LaneChanceTimes = 0;
    int currentLane = 2;
    /// +1 when the last weave went to a higher lane, -1 to a lower one.
    int side = 1;
    /// Seeded from the world's source at creation.
    Random rand;

    /// Starts weaving; the drop follows the last weave.
    void StartHeliMovement();

    HeliMovement();
    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "HeliMovement"; }

private:
    void weaveStep();
};

}  // namespace lr
