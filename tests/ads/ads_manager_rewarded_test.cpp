/*
 * Covers rewarded videos and the offers to remove ads. The video tests follow a request through
 * notice, opening, reward report, close and reload, and make loading or opening fail on purpose.
 * The offer tests attach panels of their own to the facade and check when they open or close. The
 * "ADSUNLOCK" preference links the two: at 1 it stops banners and interstitials and shuts the
 * offers, while rewarded videos go on.
 */
#include "ads_manager_fixture.h"

namespace lr::test {
namespace {

TEST_F(AdsManagerTest, ARewardedRequestBeforeTheAdsStartShowsTheNotice) {
    AdsManager& ads = build();
    ads.ShowRewardedAd();
    EXPECT_TRUE(active(ads.adnotAvailible));
    EXPECT_TRUE(Log::contains("noad"));
    advance(1.4);
    EXPECT_TRUE(active(ads.adnotAvailible));
    // The first request alone would have ended the notice by 2.8 s. Counted from this one, it is
    // still up after 1.4 s and gone after 1.6 s.
    ads.ShowRewardedAd();  // a second request restarts the notice's time
    advance(1.4);
    EXPECT_TRUE(active(ads.adnotAvailible));
    advance(0.2);
    EXPECT_FALSE(active(ads.adnotAvailible));
    EXPECT_EQ(shows(AdFormat::Rewarded), 0);
}

TEST_F(AdsManagerTest, ARewardedVideoOpensCallsTheGrantHookAndReloads) {
    AdsManager& ads = buildStarted();
    const auto first = ads.rewardedAd;
    ASSERT_NE(first, nullptr);
    // Set before the request because the opening logs it; the 7 in the log shows that the hook saw
    // this value.
    AdsManager::rewardType = 7;
    ads.ShowRewardedAd();
    EXPECT_FALSE(active(ads.adnotAvailible));
    frames(2);
    EXPECT_EQ(shows(AdFormat::Rewarded), 1);
    EXPECT_TRUE(Log::contains("Rewarded ad opened with rewardType 7"));
    EXPECT_FALSE(ads.isOpenAdAllow);
    // The reload 2 s later destroys the held ad while its video still plays: it must
    // still finish, report its reward and close.
    advance(3.5);
    EXPECT_NE(ads.rewardedAd, first);
    EXPECT_NE(ads.rewardedAd, nullptr);
    ASSERT_TRUE(showing());
    advance(12);
    EXPECT_FALSE(showing());
    EXPECT_TRUE(Log::contains("Rewarded ad rewarded the user. Type: coins, amount: 10."));
    EXPECT_TRUE(Log::contains("Rewarded ad full screen content closed."));
    advance(2.1);
    EXPECT_TRUE(ads.isOpenAdAllow);
    // The second show uses the reloaded ad, so the destroyed one has left nothing that blocks it.
    ads.ShowRewardedAd();
    frames(2);
    EXPECT_EQ(shows(AdFormat::Rewarded), 2);
}

TEST_F(AdsManagerTest, ResetTimerRestartsTheCoolDownAtTheRewardReport) {
    rc->resetTimer = "1";
    rc->adDelay = "7";
    // A countdown of 1 brings the reward report about 1 s after opening. At 1.2 s showTime has
    // been set to the delay of 7 and has barely run down.
    AdNetwork::setCountdown(AdKnobTarget::Rewarded, 1);
    AdsManager& ads = buildStarted();
    ads.ShowRewardedAd();
    advance(1.2);
    EXPECT_NEAR(ads.showTime, 7, 0.2);
}

TEST_F(AdsManagerTest, ARewardedLoadFailureLetsTheNextRequestReload) {
    AdNetwork::setFill(AdKnobTarget::Rewarded, false);
    AdsManager& ads = buildStarted();
    EXPECT_EQ(ads.rewardedAd, nullptr);
    // A failed load must leave no ad and no session marked as running.
    EXPECT_FALSE(ads.IsReward_InSession);
    EXPECT_TRUE(Log::contains("Rewarded ad failed to load an ad with error : No fill."));

    AdNetwork::setFill(AdKnobTarget::Rewarded, true);
    // This request finds no ad, so it shows the notice and starts a reload; the one after the wait
    // can then show the video.
    ads.ShowRewardedAd();
    EXPECT_TRUE(active(ads.adnotAvailible));
    advance(3.2);  // 2 s scaled, then the load
    ASSERT_NE(ads.rewardedAd, nullptr);
    ads.ShowRewardedAd();
    frames(2);
    EXPECT_EQ(shows(AdFormat::Rewarded), 1);
}

TEST_F(AdsManagerTest, ARewardedAdThatFailsToOpenShowsTheNoticeAndReloads) {
    AdsManager& ads = buildStarted();
    // Set after start-up, so the ad loads normally and only its opening fails. That must raise the
    // notice without reaching the grant hook.
    AdNetwork::setFailToOpen(AdKnobTarget::Rewarded, true);
    ads.ShowRewardedAd();
    frames(2);
    EXPECT_EQ(shows(AdFormat::Rewarded), 0);
    EXPECT_TRUE(active(ads.adnotAvailible));
    EXPECT_FALSE(Log::contains("Rewarded ad opened with rewardType"));
    EXPECT_TRUE(Log::contains("Rewarded ad failed to open full screen content with error : "));
    // Opening works again before the reload is used, so the last request tests the replacement ad.
    AdNetwork::setFailToOpen(AdKnobTarget::Rewarded, false);
    advance(3.2);
    ads.ShowRewardedAd();
    frames(2);
    EXPECT_EQ(shows(AdFormat::Rewarded), 1);
}

TEST_F(AdsManagerTest, RewardedAdsStayAfterTheAdsAreRemovedButObeyTheirNetworkSwitch) {
    // Set before the ads start, so this also shows that rewarded ads still load for a player who
    // removed the others.
    Prefs::setInt("ADSUNLOCK", 1);
    AdsManager& ads = buildStarted();
    rc->rewardNetwork = "1";
    ads.ShowRewardedAd();
    frames(2);
    EXPECT_EQ(shows(AdFormat::Rewarded), 0);
    // A request refused by the network switch is silent: unlike a missing ad, it raises no notice.
    EXPECT_FALSE(active(ads.adnotAvailible));
    rc->rewardNetwork = "2";
    ads.ShowRewardedAd();
    frames(2);
    EXPECT_EQ(shows(AdFormat::Rewarded), 1);
}

TEST_F(AdsManagerTest, TheTenthRemoveAdsVideoRemovesTheAds) {
    AdsManager& ads = buildStarted();
    Object& gameplayPanel = Object::create("removeAdPanel_GamePlay");
    Object& menuPanel = Object::create("removeAdPanel_MainMenu");
    auto& label = Object::create("removeAdText").addComponent<UiText>();
    ads.removeAdPanel_GamePlay = &gameplayPanel;
    ads.removeAdPanel_MainMenu = &menuPanel;
    ads.removeAdText = &label;  // removeAdText1 is in another scene: skipped

    // Nine videos only move the label to "9 / 10"; the tenth sets the preference and closes both
    // panels.
    for (int i = 0; i < 9; ++i) ads.RemoveAd();
    EXPECT_EQ(label.text, "9 / 10");
    EXPECT_NE(Prefs::getInt("ADSUNLOCK", 0), 1);
    EXPECT_TRUE(gameplayPanel.activeSelf());
    EXPECT_TRUE(Log::contains("removeAdText1 is Null"));
    ads.RemoveAd();
    EXPECT_EQ(label.text, "10 / 10");
    EXPECT_EQ(Prefs::getInt("ADSUNLOCK", 0), 1);
    EXPECT_FALSE(gameplayPanel.activeSelf());
    EXPECT_FALSE(menuPanel.activeSelf());

    // The removal applies to the running facade at once. The 1.2 s wait gives an interstitial time
    // to appear if it were still allowed.
    ads.ShowSmallBanner(2);
    ads.showInterstitialAd(1, 1);
    advance(1.2);
    EXPECT_FALSE(smallVisible());
    EXPECT_EQ(shows(AdFormat::Interstitial), 0);
}

TEST_F(AdsManagerTest, TheGameplayOfferOpensOnItsLevelsOnly) {
    AdsManager& ads = build();
    // Created inactive, so the first check can tell that level 8 opened it.
    Object& panel = Object::create("removeAdPanel_GamePlay", nullptr, false);
    ads.removeAdPanel_GamePlay = &panel;
    ads.showRemoveAdPanelGameplay(8);
    EXPECT_TRUE(panel.activeSelf());
    // The panel is already open here, and level 9 must not close it.
    ads.showRemoveAdPanelGameplay(9);
    EXPECT_TRUE(panel.activeSelf());
    Prefs::setInt("ADSUNLOCK", 1);
    ads.showRemoveAdPanelGameplay(24);
    EXPECT_FALSE(panel.activeSelf());
    // Ads are restored and the panel reopened, so only the switch differs from the earlier call
    // with level 9, which left the panel open.
    Prefs::setInt("ADSUNLOCK", 0);
    panel.setActive(true);
    rc->removead = "0";
    ads.showRemoveAdPanelGameplay(9);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(AdsManagerTest, TheMenuOfferWaitsASecondAndStaysShutAfterTheNextLevelSentThePlayerBack) {
    AdsManager& ads = build();
    Object& panel = Object::create("removeAdPanel_MainMenu", nullptr, false);
    ads.removeAdPanel_MainMenu = &panel;
    ads.startRoutine(ads.showRemoveAdPanelmainmenu());
    // The offer is still shut at 0.9 s and open at 1.1 s, which brackets the 1 s wait.
    advance(0.9);
    EXPECT_FALSE(panel.activeSelf());
    advance(0.2);
    EXPECT_TRUE(panel.activeSelf());

    panel.setActive(false);
    // With this flag set the same routine runs its wait but leaves the panel shut.
    ads.Nextadcheck = true;
    ads.startRoutine(ads.showRemoveAdPanelmainmenu());
    advance(1.1);
    EXPECT_FALSE(panel.activeSelf());

    // Opened by hand, so that a "2" which closed the panel would be noticed.
    panel.setActive(true);
    rc->removead = "2";  // left unchanged
    ads.startRoutine(ads.showRemoveAdPanelmainmenu());
    advance(1.1);
    EXPECT_TRUE(panel.activeSelf());
    rc->removead = "";
    // The panel is still open from the step before, so this shows that removed ads close it.
    Prefs::setInt("ADSUNLOCK", 1);
    ads.startRoutine(ads.showRemoveAdPanelmainmenu());
    advance(1.1);
    EXPECT_FALSE(panel.activeSelf());

    ads.Enable_removeAd();  // a 1 s wait and nothing else
    advance(1.1);
    EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace lr::test
