/*
 * Holds the campaign's objectives in one constant table and derives their texts from it. Lookups
 * take a level number counted from 1, check it with inTable and then index from 0. The texts are
 * built together on the first request and kept, so later lookups only hand out views of them.
 */
#include "run/detail/level_table.h"

#include "platform/core/number_text.h"

#include <array>

namespace lr::level_table {

namespace {

using K = ObjectiveKind;

// Tank missions run in the tank and without the helicopter; level 1 only lends the tank.
constexpr LevelObjective tank(float cars) { return {K::TankMission, cars, true, true}; }

// Position decides the level: entry 0 is level 1, so inserting a row shifts every later level. A
// row too many does not compile, but a missing one would silently leave a Distance objective with
// target 0 at the end. Rows that give only kind and target leave both flags false.
constexpr std::array<LevelObjective, kLevelCount> kLevels{{
    {K::Distance, 1, true, false},  // 1
    tank(5),                        // 2
    {K::Time, 30},                  // 3
    {K::Coins, 5},                  // 4
    {K::DriveWithoutCoins, 1.5f},   // 5
    {K::Nitro, 1},                  // 6
    {K::Distance, 2},               // 7
    {K::Coins, 10},                 // 8
    {K::Time, 45},                  // 9
    tank(10),                       // 10
    {K::DriveWithoutCoins, 2.5f},   // 11
    {K::Nitro, 2},                  // 12
    {K::Distance, 3},               // 13
    {K::Coins, 15},                 // 14
    {K::Time, 60},                  // 15
    tank(15),                       // 16
    {K::DriveWithoutCoins, 3.5f},   // 17
    {K::Nitro, 3},                  // 18
    {K::Distance, 4},               // 19
    {K::Coins, 20},                 // 20
    {K::Distance, 5},               // 21
    tank(20),                       // 22
    {K::Time, 75},                  // 23
    {K::Coins, 25},                 // 24
    {K::DriveWithoutCoins, 6},      // 25
    {K::Nitro, 4},                  // 26
    {K::Distance, 7},               // 27
    {K::Coins, 30},                 // 28
    {K::Time, 90},                  // 29
    tank(25),                       // 30
    {K::DriveWithoutCoins, 8},      // 31
    {K::Nitro, 5},                  // 32
    {K::Distance, 9},               // 33
    {K::Coins, 35},                 // 34
    {K::Time, 105},                 // 35
    tank(30),                       // 36
    {K::DriveWithoutCoins, 10},     // 37
    {K::Nitro, 6},                  // 38
    {K::Distance, 11},              // 39
    {K::Coins, 40},                 // 40
}};

// Level 11 gives "Drive 2.5 KM without collecting coins"; level 6, with a target of exactly 1,
// gives "Use nitro 1 time".
std::string textOf(const LevelObjective& o) {
    const std::string n = floatText(o.target);
    const bool one = o.target == 1;
    switch (o.kind) {
        case K::Distance: return "Drive " + n + " KM";
        case K::DriveWithoutCoins: return "Drive " + n + " KM without collecting coins";
        case K::Time: return "Survive " + n + " seconds";
        case K::Coins: return "Collect " + n + (one ? " coin" : " coins");
        case K::Nitro: return "Use nitro " + n + (one ? " time" : " times");
        case K::TankMission: return "Destroy " + n + (one ? " car" : " cars") + " with the tank";
    }
    // Reached only by a kind outside the enum. The switch has no default, so compilers can warn
    // when a new kind has no text.
    return std::string(fallbackText());
}

const std::array<std::string, kLevelCount>& texts() {
    // A function-local static is built once, even with several threads calling, and the views
    // objectiveText returns point into it, so the strings must not change afterwards.
    static const std::array<std::string, kLevelCount> all = [] {
        std::array<std::string, kLevelCount> t;
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = textOf(kLevels[i]);
        return t;
    }();
    return all;
}

// Must be checked before the index is cast: level 0 would turn into a huge unsigned index.
bool inTable(int level) { return level >= 1 && level <= kLevelCount; }

}  // namespace

const LevelObjective* objectiveOf(int level) {
    return inTable(level) ? &kLevels[static_cast<std::size_t>(level - 1)] : nullptr;
}

std::string_view objectiveText(int level) {
    return inTable(level) ? std::string_view(texts()[static_cast<std::size_t>(level - 1)]) : fallbackText();
}

std::string_view fallbackText() { return "Drive as far as the fuel takes you"; }

// Returns copies, so a caller may edit them without touching the shared texts.
std::vector<std::string> objectiveTexts() { return {texts().begin(), texts().end()}; }

}  // namespace lr::level_table
