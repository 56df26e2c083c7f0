// What the menu's panels say when they open: the wheel's balance as it is now, the daily
// panel's countdown only while there is a next reward to wait for, and no way into the
// garage from inside it.
#include "app/screen_buttons.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/main_manager.h"
#include "menus/reward_panel_manager.h"
#include "platform/core/reflect.h"
#include "scenes/app_services.h"
#include "shell/flow_world.h"

namespace lr::test {
namespace {

class MenuTextsTest : public FlowTest {
protected:
    MenuTextsTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("Coins", 1000);
        buildAppServices();
        advance(6);
        engine.loadSceneImmediate(kSceneMainMenu);
        advance(3);
        // The pop-ups that open by themselves, closed as a player closes them.
        for (const char* close : {"MainMenu/Canvas/RemoveAdPanel/RemoveAdCloseButton",
                                  "MainMenu/Canvas/DailyRewardPanel/BackButton"})
            if (Object* o = objectAtPath(close); o && o->activeInHierarchy()) touchObject(*o);
        advance(1);
    }
    void touch(const char* path) {
        Object* o = objectAtPath(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_TRUE(touchObject(*o).ok()) << path;
        frames(2);
    }
    static bool shown(const char* path) {
        const Object* o = objectAtPath(path);
        return o && o->activeInHierarchy();
    }
};

TEST_F(MenuTextsTest, TheWheelShowsTheBalanceOfTheMomentItOpens) {
    ASSERT_NE(FortuneWheelManager::instance, nullptr);
    const FortuneWheelManager& wheel = *FortuneWheelManager::instance;
    EXPECT_EQ(live(wheel.CurrentCoinsText).text, "1000");
    // Coins won elsewhere while the wheel is put away (a video's grant, a daily claim).
    MainManager::instance->_GiveCoinsOnShopAd(2345);
    EXPECT_EQ(Prefs::getInt("Coins"), 3345);
    touch("MainMenu/Canvas/MainPanel/SpinButton");
    EXPECT_EQ(live(wheel.CurrentCoinsText).text, "3345");

    touch("MainMenu/Canvas/SpinPanel/backBnt");
    MainManager::instance->_GiveCoinsOnShopAd(5);
    advance(2);
    touch("MainMenu/Canvas/MainPanel/SpinButton");
    EXPECT_EQ(live(wheel.CurrentCoinsText).text, "3350") << "and at every opening";
}

TEST_F(MenuTextsTest, TheDailyCountdownShowsOnlyWhileNoDayCanBeClaimed) {
    ASSERT_NE(RewardPanelManager::instance, nullptr);
    const RewardPanelManager& daily = *RewardPanelManager::instance;
    touch("MainMenu/Canvas/MainPanel/DailyButton");
    ASSERT_TRUE(shown("MainMenu/Canvas/DailyRewardPanel/Day1/ClaimButton"));
    EXPECT_FALSE(shown("MainMenu/Canvas/DailyRewardPanel/NextReward/NextRewardLabel"))
        << "no 'Next reward in 00:00:00' while day 1 waits for its claim";
    EXPECT_EQ(live(daily.timerText1).text, "00:00:00") << "the countdown keeps its value";

    touch("MainMenu/Canvas/DailyRewardPanel/Day1/ClaimButton");
    touch("MainMenu/Canvas/DailyRewardPanel/CongratulationPanel/CongoCloseButton");
    EXPECT_TRUE(shown("MainMenu/Canvas/DailyRewardPanel/NextReward/NextRewardLabel"));
    EXPECT_TRUE(shown("MainMenu/Canvas/DailyRewardPanel/NextReward/timerText1"));
    EXPECT_EQ(live(daily.timerText1).text.substr(0, 3), "23:") << live(daily.timerText1).text;
}

TEST_F(MenuTextsTest, TheGarageOffersNoWayIntoItself) {
    const auto garageButtons = [] {
        int n = 0;
        for (const ReachableButton& b : reachableButtons()) n += b.text == "GARAGE";
        return n;
    };
    EXPECT_EQ(garageButtons(), 1) << "the main panel's way in";
    touch("MainMenu/Canvas/MainPanel/GarageButton");
    ASSERT_TRUE(shown("MainMenu/Canvas/GaragePanel"));
    EXPECT_EQ(garageButtons(), 0);
}

}  // namespace
}  // namespace lr::test
