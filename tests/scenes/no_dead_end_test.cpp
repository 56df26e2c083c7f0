// Every screen the game shows leaves a finger a way on: a button it can reach, or a
// screen that moves on by itself within 10 s of game time (the walk fails a screen that
// does neither).
#include "support/screen_walk.h"

namespace lr::test {
namespace {

using NoDeadEndTest = ScreenWalkTest;

TEST_F(NoDeadEndTest, EveryScreenOfAFirstLaunchAndAReturningPlayerHasAWayOn) {
    walkEveryScreen();
    for (const char* panel : {"MainMenu/Canvas/SettingsPanel/CloseButton", "MainMenu/Canvas/LevelsPanel/StartButton",
                              "MainMenu/Canvas/RemoveAdPanel/RemoveAdCloseButton",
                              "MainMenu/Canvas/QuitPanel/QuitNoButton", "MainMenu/Canvas/ShopPanel/ShopCloseButton",
                              "Gameplay/Canvas/PausePanel/ResumeButton", "Gameplay/Canvas/LevelClearPanel/nextButton",
                              "Gameplay/Canvas/LevelClearPanel/TwoXRewardPanel/ClaimButton",
                              "Gameplay/Canvas/LevelFailPanel/RestartButton", "Gameplay/Canvas/LevelEndedPanel/HomeButton"})
        EXPECT_TRUE(reachedButtons.count(panel)) << "the walk never reached " << panel;
}

TEST_F(NoDeadEndTest, TheFirstClearOfAFirstLaunchLeavesTheClearScreenUsable) {
    walkFirstClear();
    EXPECT_EQ(Prefs::getInt("isTutorial"), 1) << "the first clear ever";
    EXPECT_TRUE(reachedButtons.count("Gameplay/Canvas/LevelClearPanel/nextButton")) << "NEXT under the first-time panel";
}

}  // namespace
}  // namespace lr::test
