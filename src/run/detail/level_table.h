#pragma once
// The campaign's 40 levels: each one's objective, its target, whether the car drives
// as a tank and whether the helicopter stays away, and the objective text shown on the
// run's banner, in the failure line and on the menu's level grid. The texts are made
// from the table, so the two can never disagree.
#include <string>
#include <string_view>
#include <vector>

namespace lr::level_table {

inline constexpr int kLevelCount = 40;

enum class ObjectiveKind {
    Distance,           // km of the player record
    DriveWithoutCoins,  // km of the player record; coins picked up do not matter
    Time,               // seconds of the run clock
    Coins,              // coins collected in this run
    Nitro,              // nitro boosts that ended in this run
    TankMission,        // traffic cars destroyed in this run
};

struct LevelObjective {
    ObjectiveKind kind;
    /// km, seconds or a count, as the kind says.
    float target;
    /// The car is given the tank shell at every check.
    bool tank = false;
    /// The hazard schedule stops sending helicopters at every check.
    bool noHelicopter = false;
};

/// The objective of campaign level 1..40; null for any other number.
const LevelObjective* objectiveOf(int level);

/// The objective text of level 1..40 ("Drive 1 KM"); fallbackText() for any other number.
std::string_view objectiveText(int level);

/// What stands in for an objective text where a level has none.
std::string_view fallbackText();

/// The 40 texts in level order (entry n - 1 belongs to level n).
std::vector<std::string> objectiveTexts();

}  // namespace lr::level_table
