// The main menu's hand-over: panels, mode choice, level choice and the way into the
// loading scene, pressed as a player presses them.
#include "menus/main_manager.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"

namespace lr::test {
namespace {

// Follows a player's choice from the main panel to the gameplay scene. SelectMode and SelectLevel
// set the choice, OnModeNext and OpenLevel act on it, and static flags on LoadingManager tell the
// loading scene which route to take. Tests write Prefs before opening the menu, then check the
// selection, the saved keys, the flags and the scene reached. The campaign stops at the levels
// panel first, while endless goes directly to loading.
class MainMenuTest : public FlowTest {
protected:
    MainManager& openMenu() {
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(1);
        EXPECT_NE(MainManager::instance, nullptr);
        return *MainManager::instance;
    }
    // The fallback string turns a missing text into a failed comparison.
    static std::string levelNoText(MainManager& m) { const UiText* t = m.levelNo.get();
        return t ? t->text : "<none>"; }
};

TEST_F(MainMenuTest, ALevelIsChosenFromUnlockedLevelsAndKeptOnTheGrid) {
    struct Case {
        int unlocked;       // -1: key absent
        int atEnable;
        int pressed;
        int selected;
    };
    // The second column is the selection before any press. With 3 open, pressing 4 falls back to
    // 3, while pressing 2 selects 2. With 41 saved, the count is cut to 40, so pressing 41 gives
    // 40. A press of 0 is raised to 1.
    const Case cases[] = {
        {-1, 1, 1, 1},   {-1, 1, 2, 1},   {1, 1, 2, 1},    {3, 3, 3, 3},   {3, 3, 4, 3},
        {3, 3, 2, 2},    {0, 1, 2, 1},    {0, 1, 1, 1},    {41, 40, 40, 40}, {41, 40, 41, 40},
        {100, 40, 100, 40}, {100, 40, 1, 1}, {5, 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "UnlockedLevels " << c.unlocked << ", pressed " << c.pressed);
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 1);  // a later launch: the grid preselects the highest open level
        if (c.unlocked >= 0) Prefs::setInt("UnlockedLevels", c.unlocked);
        MainManager& menu = openMenu();
        EXPECT_EQ(menu.SelectedLevel, c.atEnable);
        menu.SelectLevel(c.pressed);
        EXPECT_EQ(menu.SelectedLevel, c.selected);
        EXPECT_EQ(levelNoText(menu), "LEVEL NO " + std::to_string(c.selected));
        EXPECT_GE(menu.SelectedLevel, 1);
        EXPECT_LE(menu.SelectedLevel, 40);
    }
}

TEST_F(MainMenuTest, ALockedLevelIsHighlightedButTheOneBeforeItIsSelected) {
    Prefs::setInt("UnlockedLevels", 1);
    MainManager& menu = openMenu();
    // A known text at index 0, level 1's entry, proves that the panel shows the selected level's
    // objective and not that of the pressed level 2.
    menu.LevelsObjectives[0] = "Drive 2 km";
    menu.SelectLevel(2);
    ASSERT_EQ(menu.Levels.size(), 40u);
    EXPECT_EQ(live(menu.Levels[1]).transform.localScale(), Vec3(1.2f, 1.2f, 1));
    EXPECT_EQ(live(menu.Levels[0]).transform.localScale(), Vec3(1));
    EXPECT_EQ(menu.SelectedLevel, 1);
    EXPECT_EQ(live(menu.LevelObjectivesTexts).text, "Drive 2 km");
    EXPECT_TRUE(live(menu.OpenLevelPanel).activeSelf());
    // The scroll moves over time, so the test waits before reading its position.
    advance(1);
    EXPECT_EQ(live(menu.horizontalLevelScroll).horizontalNormalizedPosition(), 0.f) << "2 / 40 - 0.05, clamped";
    menu.SelectLevel(10);
    advance(1);
    // For level 10 this is 0.25 - 0.05 = 0.20.
    EXPECT_NEAR(live(menu.horizontalLevelScroll).horizontalNormalizedPosition(), 10.f / 40 - 0.05f, 1e-4);
    menu.SelectLevel(2);

    // A locked selection opens nothing.
    menu.SelectedLevel = 2;
    menu.OpenLevel();
    EXPECT_EQ(engine.pendingSceneLoad(), -1);
    EXPECT_FALSE(Prefs::hasKey("CurrentLevel"));
}

TEST_F(MainMenuTest, TheModeChoiceIsSavedAndNextWithoutAChoiceMeansTheCampaign) {
    MainManager& menu = openMenu();
    menu.SelectMode(1);
    EXPECT_EQ(Prefs::getInt("CurrentMode"), 1);
    EXPECT_EQ(menu.modeIndex, 1);

    // 0 stands for no choice. It has to be put back because the call above set it to 1.
    menu.modeIndex = 0;
    menu.OnModeNext();
    EXPECT_EQ(menu.modeIndex, 2);
    EXPECT_EQ(Prefs::getInt("CurrentMode"), 2);
    EXPECT_TRUE(live(menu.LevelsPanel).activeSelf());
    EXPECT_FALSE(live(menu.ModesPanel).activeSelf());
    EXPECT_EQ(engine.pendingSceneLoad(), -1) << "the campaign waits on the levels panel";
    EXPECT_FALSE(LoadingManager::Endlessloading);

    // Any other mode only reports.
    live(menu.LevelsPanel).setActive(false);
    menu.modeIndex = 7;
    menu.OnModeNext();
    EXPECT_FALSE(live(menu.LevelsPanel).activeSelf());
    EXPECT_EQ(engine.pendingSceneLoad(), -1);
}

TEST_F(MainMenuTest, TappingThroughTheCampaignReachesTheChosenLevelByWayOfTheLoadingScene) {
    Prefs::setInt("UnlockedLevels", 3);
    MainManager& menu = openMenu();
    EXPECT_FALSE(live(menu.ModesPanel).activeSelf());
    tapOn("PlayButton");
    EXPECT_FALSE(live(menu.MainPanel).activeSelf());
    EXPECT_TRUE(live(menu.ModesPanel).activeSelf());
    tapOn("CampaignButton");
    tapOn("NextButton");
    EXPECT_TRUE(live(menu.LevelsPanel).activeSelf());
    tapOn("Level2");
    EXPECT_EQ(menu.SelectedLevel, 2);
    tapOn("StartButton");
    EXPECT_EQ(Prefs::getInt("CurrentLevel"), 2);
    EXPECT_EQ(Prefs::getInt("CurrentMode"), 2);
    // Exactly one of the two flags may be set, since they select the route through the loading
    // scene.
    EXPECT_TRUE(LoadingManager::Mainmenuloading);
    EXPECT_FALSE(LoadingManager::Endlessloading);

    // Start only queues the load, so frames must run before the scene changes.
    frames(2);
    EXPECT_EQ(scene(), kSceneLoading);
    EXPECT_FALSE(LoadingManager::Mainmenuloading) << "the route consumed its flag";
    // The loading scene holds for a while; 7.1 seconds is enough for it to hand over to gameplay.
    advance(7.1);
    EXPECT_EQ(scene(), kSceneGameplay);
    // One frame lets the new scene start and fill in its level number.
    frames(1);
    EXPECT_EQ(LevelManager::CurrentLevel, 2);
    EXPECT_EQ(textOf("LevelNo"), "2");
}

TEST_F(MainMenuTest, TappingEndlessGoesStraightToTheLoadingScene) {
    Prefs::setInt("UnlockedLevels", 3);  // the endless mode opens after the second level
    openMenu();
    tapOn("PlayButton");
    tapOn("EndlessButton");
    // Next itself queues the load here; there is no levels panel or start button on this path.
    tapOn("NextButton");
    EXPECT_EQ(Prefs::getInt("CurrentMode"), 1);
    EXPECT_EQ(Prefs::getInt("endless"), 1);
    EXPECT_TRUE(LoadingManager::Endlessloading);
    EXPECT_FALSE(LoadingManager::Mainmenuloading) << "the endless mode takes its own route";
    frames(1);
    EXPECT_EQ(scene(), kSceneLoading);
    advance(7.1);
    EXPECT_EQ(scene(), kSceneGameplay);
    EXPECT_FALSE(LoadingManager::Endlessloading);
    frames(1);
    EXPECT_EQ(textOf("ModeTitle"), "Endless");
    // Endless has no level number, so that text must be hidden and not just left blank.
    EXPECT_FALSE(only("LevelNo").activeSelf());
}

}  // namespace
}  // namespace lr::test
