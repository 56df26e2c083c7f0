#pragma once
// The driver's judgement: which lane to head for, given what is on the road and what
// the level asks for.
#include "app/detail/autopilot_world.h"

namespace lr::autopilot {

/// What this run wants besides staying on the road.
struct Wants {
    /// Coins are the objective.
    bool coins = false;
    /// Coins must be left on the road (a no-coins level).
    bool noCoins = false;
    /// Nitro boosts are the objective.
    bool nitro = false;
    /// Traffic is the target (the car is a tank).
    bool hitTraffic = false;
    /// Fuel cans are left on the road, so the run ends when the tank runs dry.
    bool noFuel = false;
};

/// The lane 0..4 to head for now; the car's own lane unless another is clearly better.
int chooseLane(const RoadView& road, const Wants& wants);

/// The worth of each lane (higher is better) behind chooseLane, for tests and tuning.
struct LaneScores {
    float score[kLanes]{};
};
LaneScores scoreLanes(const RoadView& road, const Wants& wants);

}  // namespace lr::autopilot
