// The gameplay scene's entry: the level number it settles and the way home.
#include "run/level_manager.h"
#include "shell/flow_world.h"

namespace lr::test {
namespace {

class LevelEntryTest : public FlowTest {};

TEST_F(LevelEntryTest, TheLevelNumberIsReadAtEveryEntry) {
    struct Case {
        int saved;  // -1: key absent
        int level;
    };
    for (const Case c : {Case{-1, 1}, Case{7, 7}, Case{40, 40}}) {
        SCOPED_TRACE(c.saved);
        Prefs::resetForTests();
        if (c.saved >= 0) Prefs::setInt("CurrentLevel", c.saved);
        LevelManager::CurrentLevel = 99;
        engine.loadSceneImmediate(kSceneGameplay);
        ASSERT_NE(LevelManager::instance, nullptr);
        EXPECT_EQ(LevelManager::Instance, LevelManager::instance);
        frames(1);
        EXPECT_EQ(LevelManager::CurrentLevel, c.level);
        EXPECT_EQ(textOf("LevelNo"), std::to_string(c.level));
        EXPECT_EQ(textOf("ModeTitle"), "Level");
    }
}

TEST_F(LevelEntryTest, HomeLeadsBackToTheMenuAndTheLevelOutlivesTheScene) {
    Prefs::setInt("CurrentLevel", 5);
    engine.loadSceneImmediate(kSceneGameplay);
    frames(1);
    tapOn("HomeButton");
    frames(1);
    EXPECT_EQ(scene(), kSceneMainMenu);
    EXPECT_EQ(LevelManager::instance, nullptr);
    EXPECT_EQ(LevelManager::Instance, nullptr);
    EXPECT_EQ(LevelManager::CurrentLevel, 5);
}

}  // namespace
}  // namespace lr::test
