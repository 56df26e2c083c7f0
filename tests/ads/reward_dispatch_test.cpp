// The reward dispatch: which grant each reward type reaches when the video opens, the
// order of the tests, a type set just after the request, and grants whose receiver is gone.
#include "ads_manager_fixture.h"

#include "menus/reward_index.h"
#include "run/level_manager.h"
#include "scenes/scene_reward_grants.h"

namespace lr::test {
namespace {

class RewardDispatchTest : public AdsManagerTest {
protected:
    /// A bare run controller on the facade's scene, with the clear already paid and its
    /// grants filled in as the gameplay scene fills them.
    LevelManager& bareRun(int totalamount) {
        Object& o = Object::create("Run");
        LevelManager& lm = o.addComponent<LevelManager>();
        fillRewardGrants(lm);
        frames(1);
        Log::setEnabled(true);
        lm.totalamount = totalamount;
        return lm;
    }
    void openVideo(AdsManager& ads, int type) {
        AdsManager::rewardType = type;
        ads.ShowRewardedAd();
        frames(2);
    }
};

TEST_F(RewardDispatchTest, TheRunsTypesReachTheirGrantsOnceEach) {
    struct Case {
        int type;
        int coinsAfter;  // from 1000, totalamount 300
    };
    // 2 and 14 share a grant; testing 2 must not fall through to 14's test as well.
    for (const Case c : {Case{2, 1300}, Case{14, 1300}, Case{15, 1000}, Case{9, 1000}, Case{99, 1000}}) {
        SCOPED_TRACE(c.type);
        Prefs::setInt("Coins", 1000);
        AdsManager& ads = buildStarted();
        LevelManager& run = bareRun(300);
        openVideo(ads, c.type);
        EXPECT_EQ(Prefs::getInt("Coins"), c.coinsAfter);
        EXPECT_FALSE(ads.isOpenAdAllow) << "the rest of the opened handler ran";
        run.gameObject().destroy();
        ads.gameObject().destroy();
        advance(16);
    }
}

TEST_F(RewardDispatchTest, ABonusTypeSetJustAfterTheRequestIsTheOneGranted) {
    AdsManager& ads = buildStarted();
    Object& o = Object::create("Picker");
    RewardIndex& pick = o.addComponent<RewardIndex>();
    frames(1);
    AdsManager::rewardType = 15;
    pick.updateReward();  // asks for the video, then writes 17
    EXPECT_EQ(AdsManager::rewardType, 17);
    frames(2);
    EXPECT_TRUE(Log::contains("Rewarded ad opened with rewardType 17"));
    EXPECT_TRUE(Log::contains("DailyRewards is absent; reward type 17 skipped"));
    EXPECT_TRUE(Log::contains("Rewarded ad full screen content opened."));
    (void)ads;
}

TEST_F(RewardDispatchTest, AGrantWhoseControllerIsGoneIsSkippedWithALogLine) {
    struct Case {
        int type;
        const char* receiver;
    };
    for (const Case c : {Case{2, "LevelManager"}, Case{3, "LevelManager"}, Case{14, "LevelManager"},
                         Case{15, "LevelManager"}, Case{1, "MainManager"}, Case{4, "MainManager"},
                         Case{5, "GarageManager"}, Case{6, "GarageManager"}, Case{7, "RewardPanelManager"},
                         Case{16, "RewardPanelManager"}, Case{18, "DailyRewards"},
                         Case{19, "FortuneWheelManager"}, Case{20, "FortuneWheelManager"}}) {
        const int type = c.type;
        SCOPED_TRACE(type);
        Log::clearCapture();
        AdsManager& ads = buildStarted();
        openVideo(ads, type);
        EXPECT_TRUE(Log::contains(std::string(c.receiver) + " is absent; reward type " + std::to_string(type) +
                                  " skipped"));
        EXPECT_TRUE(Log::contains("Rewarded ad full screen content opened."));
        ads.gameObject().destroy();
        advance(16);
    }
}

TEST_F(RewardDispatchTest, AGrantEndsWithItsScreenAndANewScreenTakesItOver) {
    Prefs::setInt("Coins", 1000);
    AdsManager& ads = buildStarted();
    LevelManager& first = bareRun(300);
    Object& panel = Object::create("RewardedPanel", nullptr, false);
    first.RewardedPanel = &panel;
    openVideo(ads, 2);
    EXPECT_EQ(Prefs::getInt("Coins"), 1300);
    ASSERT_TRUE(AdNetwork::closeShowing());
    advance(4);  // the next video loads

    // Its scene unloads: the entry goes with the screen, and nothing reaches the freed one.
    first.gameObject().destroy();
    frames(1);
    Log::clearCapture();
    openVideo(ads, 2);
    EXPECT_EQ(Prefs::getInt("Coins"), 1300);
    EXPECT_TRUE(Log::contains("LevelManager is absent; reward type 2 skipped"));
    EXPECT_TRUE(Log::contains("Rewarded ad full screen content opened."));
    panel.setActive(false);
    ads.Show2xPanel();
    EXPECT_TRUE(Log::contains("LevelManager is absent; Show2xPanel does nothing"));
    EXPECT_FALSE(panel.activeSelf());
    ASSERT_TRUE(AdNetwork::closeShowing());
    advance(4);

    // The next scene's screen fills the same type again.
    bareRun(50);
    openVideo(ads, 14);
    EXPECT_EQ(Prefs::getInt("Coins"), 1350);
}

TEST_F(RewardDispatchTest, TheDoubleRewardOfferFollowsItsSwitch) {
    AdsManager& ads = buildStarted();
    LevelManager& run = bareRun(0);
    Object& facadePanel = Object::create("Reward2xPanel", nullptr, false);
    Object& runPanel = Object::create("RewardedPanel", nullptr, false);
    ads.Reward2xPanel = &facadePanel;
    run.RewardedPanel = &runPanel;
    struct Case {
        const char* value;
        bool facade;
        bool runBefore, runAfter;
    };
    for (const Case c : {Case{"", true, false, true}, Case{"1", true, false, true}, Case{"0", false, true, false},
                         Case{"2", false, true, true}}) {
        SCOPED_TRACE(c.value);
        rc->Rwd2xPanel = c.value;
        runPanel.setActive(c.runBefore);
        ads.show2xPanel();
        ads.Show2xPanel();
        EXPECT_EQ(facadePanel.activeSelf(), c.facade);
        EXPECT_EQ(runPanel.activeSelf(), c.runAfter);
    }
    ads.Get2xPanelReward();
    EXPECT_EQ(AdsManager::rewardType, 15);
}

}  // namespace
}  // namespace lr::test
