// Every video the menu offers, end to end: the button sets the reward type and asks the
// real facade for a video, the simulated network shows it, and the grant lands on the
// screen that asked.
#include "ads/ads_manager.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/garage_manager.h"
#include "menus/main_manager.h"
#include "menus/reward_panel_manager.h"
#include "menus/shop_manager.h"
#include "scenes/app_services.h"
#include "shell/flow_world.h"

#include <functional>
#include <string>

namespace lr::test {
namespace {

// The whole path of a video is run for each menu screen: saved values first, then the services,
// then the menu scene, with time in between for ads to load. The tests go through watch, which
// follows a video by the facade's log lines, and then compare Prefs with the values before it.
class MenuRewardsTest : public FlowTest {
protected:
    MenuRewardsTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("UnlockedLevels", 5);
        Prefs::setInt("Coins", 1000);
        buildAppServices();
        advance(6);
        engine.loadSceneImmediate(kSceneMainMenu);
        advance(3);
    }
    // One video: asked, shown to its end, and the next one loaded.
    void watch(const std::function<void()>& ask) {
        // The log is emptied before asking, otherwise the closing line of an earlier video would
        // end the wait at once.
        Log::clearCapture();
        ask();
        // Waits in half-second steps, 30 seconds at most, for the video to close by itself.
        for (int i = 0; i < 60 && !Log::contains("Rewarded ad full screen content closed."); ++i) advance(0.5);
        EXPECT_TRUE(Log::contains("Rewarded ad full screen content opened."));
        advance(3);
    }
    MainManager& menu() { return *MainManager::instance; }
};

TEST_F(MenuRewardsTest, EachMenuVideoGrantsWhatItsButtonOffers) {
    // The managers are dereferenced below, so a missing one has to stop the test here.
    ASSERT_NE(MainManager::instance, nullptr);
    ASSERT_NE(GarageManager::instance, nullptr);
    ASSERT_NE(RewardPanelManager::instance, nullptr);
    ASSERT_NE(FortuneWheelManager::instance, nullptr);
    ASSERT_TRUE(AdsManager::IsInitialize);

    watch([&] { menu().GiveCoinsOnAd(); });
    // The 1000 coins saved at the start plus the 2000 granted.
    EXPECT_EQ(Prefs::getInt("Coins"), 3000) << "type 1: 2000 coins";
    EXPECT_TRUE(live(menu().RewardPanel).activeSelf());

    watch([&] { menu().Btn_SkipNextLevel(); });
    EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 6) << "type 4: the next level opens";

    GarageManager& garage = *GarageManager::instance;
    watch([&] { garage.Car2UnlockWithRewarded(); });
    watch([&] { garage.Car2UnlockWithRewarded(); });
    EXPECT_EQ(Prefs::getInt("CarLock2"), 1) << "types 5: two videos unlock car 2";
    watch([&] { garage.Car3UnlockWithRewarded(); });
    EXPECT_EQ(Prefs::getInt("CarLock3"), 1) << "type 6";

    RewardPanelManager& daily = *RewardPanelManager::instance;
    daily.ClaimReward(0);
    // Read after the claim, so day 0's first payment is already included and the difference of 50
    // is the video's alone.
    const int afterClaim = Prefs::getInt("Coins");
    watch([&] { daily.Reward2X(); });
    EXPECT_EQ(Prefs::getInt("Coins"), afterClaim + 50) << "type 7: day 0 paid again";
    watch([&] { daily.WatchVideoToClaimReward(1); });
    EXPECT_TRUE(live(daily.rewardClaimButtons[1]).activeSelf()) << "type 16: day 1 claimable";

    FortuneWheelManager& wheel = *FortuneWheelManager::instance;
    const int beforeSpin = Prefs::getInt("Coins");
    watch([&] { wheel.WatchAdToSpin(); });
    EXPECT_EQ(wheel.TurnCost, 0) << "type 19: a video turn costs nothing";
    EXPECT_FALSE(wheel._isStarted) << "the spin has ended";
    // This has to stop the test, because a negative sector turned into an unsigned index would
    // point far outside the list.
    ASSERT_GE(wheel._finalSector, 0) << "the video turned the wheel";
    const int prize = wheel.Sectors[static_cast<std::size_t>(wheel._finalSector)].RewardValue;
    EXPECT_GT(prize, 0) << "every sector of the menu's wheel pays something";
    EXPECT_EQ(wheel.addedCoins, prize);
    // Any charge for the turn would make the sum smaller than the prize, so the exact match
    // confirms the zero cost as well.
    EXPECT_EQ(Prefs::getInt("Coins"), beforeSpin + prize) << "the prize was added, nothing taken";
}

TEST_F(MenuRewardsTest, AShopVideoCountsForItsItemAndGrantsItsRequestedTypeAsWell) {
    Object* shopPanel = menu().Canvas.get()->find("ShopPanel");
    ASSERT_NE(shopPanel, nullptr);
    // The panel is switched on and given two frames before the shop's instance is looked up.
    shopPanel->setActive(true);
    frames(2);
    ASSERT_NE(ShopManager::instance, nullptr);
    ShopManager& shop = *ShopManager::instance;
    const int levels = Prefs::getInt("UnlockedLevels");
    watch([&] { shop.StartWatchingAds(3); });
    EXPECT_EQ(Prefs::getInt("UnlockedLevels"), levels + 1)
        << "the remove-ads item asks for type 4, which opens the next level as the video opens";
    EXPECT_EQ(Prefs::getInt("AdsWatched_3"), 1) << "and the shop counted the video it asked for";

    // A video another screen asked for is not the shop's.
    watch([&] { menu().GiveCoinsOnAd(); });
    // The count for item 3 stays at 1 although another video has played, because the shop didn't
    // ask for it.
    EXPECT_EQ(Prefs::getInt("AdsWatched_3"), 1);
}

TEST_F(MenuRewardsTest, OnceTheMenuHasUnloadedItsVideosPayNothing) {
    const int coins = Prefs::getInt("Coins");
    engine.loadSceneImmediate(kSceneLoading);
    advance(1);
    // The scene change must have cleared the menu's instance, or the grants below would still find
    // a receiver.
    ASSERT_EQ(MainManager::instance, nullptr);
    struct Case {
        int type;
        const char* receiver;
    };
    for (const Case c : {Case{1, "MainManager"}, Case{5, "GarageManager"}, Case{7, "RewardPanelManager"},
                         Case{17, "DailyRewards"}, Case{19, "FortuneWheelManager"}}) {
        SCOPED_TRACE(c.type);
        watch([&] {
            // The menu's buttons are gone with their scene, so the type is set by hand and the
            // facade, which outlives the scene, is asked directly.
            AdsManager::rewardType = c.type;
            AdsManager::Instance->ShowRewardedAd();
        });
        // Since watch clears the log first, this line can come only from the video just shown. The
        // video itself plays normally and only the grant is skipped.
        EXPECT_TRUE(Log::contains(std::string(c.receiver) + " is absent; reward type " + std::to_string(c.type) +
                                  " skipped"));
    }
    // Checked once after all five videos, so a payment by any of them would show.
    EXPECT_EQ(Prefs::getInt("Coins"), coins);
}

}  // namespace
}  // namespace lr::test
