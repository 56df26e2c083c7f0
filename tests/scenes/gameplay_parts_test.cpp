// The run's parts are wired to what the gameplay builder hands them: a part whose piece
// is missing stops the scene's start with the part and the piece named, and builds
// nothing, instead of running with a stand-in screen or an empty link.
#include "scenes/gameplay_daynight.h"
#include "scenes/gameplay_hazards.h"
#include "scenes/gameplay_heli.h"
#include "scenes/gameplay_objectives.h"
#include "scenes/gameplay_parts.h"
#include "scenes/gameplay_pickups.h"
#include "scenes/gameplay_trains.h"
#include "scenes/gameplay_tutorial.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace lr::test {
namespace {

class GameplayPartsTest : public WorldTest {};

TEST_F(GameplayPartsTest, APartWithoutAPieceItNeedsNamesItAndBuildsNothing) {
    struct Case {
        const char* part;
        void (*build)(const GameplayParts&);
        const char* missing;
    };
    // A scene of the root alone: each part stops at the first piece it lacks.
    for (const Case c : {Case{"buildGameplayPickups", buildGameplayPickups, "PlayerCar"},
                         Case{"buildGameplayHazards", buildGameplayHazards, "SpawnerManager"},
                         Case{"buildGameplayObjectives", buildGameplayObjectives, "GameplayPanel"},
                         Case{"buildGameplayHeli", buildGameplayHeli, "GameplayPanel"},
                         Case{"buildGameplayTrains", buildGameplayTrains, "GameplayPanel"},
                         Case{"buildGameplayDayNight", buildGameplayDayNight, "Sun"},
                         Case{"buildGameplayTutorial", buildGameplayTutorial, "GameplayPanel"}}) {
        Object& root = Object::create("Gameplay");
        GameplayParts parts;
        parts.root = &root;
        try {
            c.build(parts);
            ADD_FAILURE() << c.part << " built without its " << c.missing;
        } catch (const std::logic_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.part), std::string::npos) << what;
            EXPECT_NE(what.find(c.missing), std::string::npos) << what;
        }
        EXPECT_TRUE(root.children().empty()) << c.part << " left part of itself behind";
        root.destroy();
        frames(1);
    }
}

}  // namespace
}  // namespace lr::test
