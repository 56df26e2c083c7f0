/*
 * Checks when app-open ads, or the interstitials that replace them, appear at start-up and on a
 * return to the app. A test sets the remote switches, builds the facade, usually closes an
 * interstitial to begin the 2 s wait for isOpenAdAllow, then toggles focus and counts shows.
 * Switches that steer start-up have to be set before the ads start. Waits bracket a limit, as 1.9
 * s and then 0.2 s more do for 2 s.
 */
#include "ads_manager_fixture.h"

#include "platform/services/attribution.h"

namespace lr::test {
namespace {

class AppOpenTest : public AdsManagerTest {
protected:
    // Losing and regaining focus stands for leaving and coming back; callers run a few frames
    // afterwards so an ad can open.
    static void returnToApp() {
        Application::notifyFocus(false);
        Application::notifyFocus(true);
    }
    // Shows and closes one interstitial, so the return-to-app ad may come 2 s later.
    void closeAnInterstitial(AdsManager& ads) {
        // The ad needs a moment to open before it can be closed. A failed ASSERT here leaves only
        // this helper, so the calling test carries on.
        ads.ShowInterstitial_AtSwitch();
        advance(0.2);
        ASSERT_TRUE(AdNetwork::closeShowing());
        frames(2);
    }
};

TEST_F(AppOpenTest, StartUpShowsAdOneAndItsCloseAllowsTheReturnAdTwoSecondsLater) {
    // The fixture sets "0" to keep start-up ads away; the empty value lets ad 1 show.
    rc->openAd = "";
    AdsManager& ads = buildStarted();
    EXPECT_EQ(shows(AdFormat::AppOpen), 1);
    EXPECT_FALSE(ads.isOpenAdAllow);
    bool recorded = false;
    // The show must also be reported to Attribution as an app-open impression.
    for (const auto& i : Attribution::impressions()) recorded = recorded || i.format == AdFormat::AppOpen;
    EXPECT_TRUE(recorded);
    ASSERT_TRUE(AdNetwork::closeShowing());
    advance(1.9);
    EXPECT_FALSE(ads.isOpenAdAllow);
    advance(0.2);
    EXPECT_TRUE(ads.isOpenAdAllow);
}

TEST_F(AppOpenTest, OpenAdTwoShowsBothAndAdTwoNeverAllowsTheReturnAd) {
    rc->openAd = "2";
    AdsManager& ads = buildStarted();
    advance(8);  // ad 1 for 3 s, then ad 2 for 3 s
    EXPECT_EQ(shows(AdFormat::AppOpen), 2);
    EXPECT_NE(ads.appOpen2, nullptr);
    EXPECT_FALSE(showing());
    // Both ads have closed by now, yet the flag is still off, so the return below must leave the
    // count at 2.
    EXPECT_FALSE(ads.isOpenAdAllow);
    returnToApp();
    frames(2);
    EXPECT_EQ(shows(AdFormat::AppOpen), 2);
}

TEST_F(AppOpenTest, AnAdLoadedAfterTheWindowClosedWaitsForAnAllowedReturn) {
    rc->openAd = "";
    AdsManagerSettings s;
    // Starting with the flag set means the ad loads but is held: appOpen is filled while the show
    // count stays 0.
    s.noAppOpen = true;
    AdsManager& ads = build(s);
    ads.startRoutine(ads.Initailize_Ad());
    advance(4);
    ASSERT_NE(ads.appOpen, nullptr);
    EXPECT_EQ(shows(AdFormat::AppOpen), 0);

    closeAnInterstitial(ads);
    advance(2.1);
    returnToApp();
    frames(2);
    // The allowed return clears the flag as well as showing the held ad.
    EXPECT_FALSE(ads.noAppOpen);
    EXPECT_EQ(shows(AdFormat::AppOpen), 1);
}

TEST_F(AppOpenTest, ReturningOneSecondAfterAnInterstitialShowsNothing) {
    rc->AppSwitch = "1";
    rc->openAd = "3";  // ad 1 preloaded for the return
    AdsManager& ads = buildStarted();
    ASSERT_NE(ads.appOpen, nullptr);
    closeAnInterstitial(ads);
    advance(1);
    returnToApp();
    frames(2);
    EXPECT_EQ(shows(AdFormat::AppOpen), 0);
    // The refused return did not use up the ad: 1 s plus 1.1 s passes the 2 s limit, and the next
    // return shows it.
    advance(1.1);
    returnToApp();
    frames(2);
    EXPECT_EQ(shows(AdFormat::AppOpen), 1);
}

TEST_F(AppOpenTest, AppSwitchEmptyAsksTheSameAdAgainWhichFailsToOpen) {
    rc->openAd = "";
    AdsManagerSettings s;
    s.noAppOpen = true;
    AdsManager& ads = build(s);
    ads.startRoutine(ads.Initailize_Ad());
    advance(4);
    closeAnInterstitial(ads);
    advance(2.1);
    returnToApp();
    advance(4);  // shown and closed
    EXPECT_EQ(shows(AdFormat::AppOpen), 1);
    advance(2.1);
    EXPECT_TRUE(ads.isOpenAdAllow);
    returnToApp();
    frames(3);
    // The flag allowed this attempt, but with AppSwitch empty the used ad was not replaced, so
    // opening fails and the count stays at 1.
    EXPECT_EQ(shows(AdFormat::AppOpen), 1);
    EXPECT_TRUE(Log::contains("App open ad failed to open full screen content with error : "));
}

TEST_F(AppOpenTest, AppSwitchOneReloadsAfterEachShowAttempt) {
    rc->openAd = "3";
    rc->AppSwitch = "1";
    AdsManager& ads = buildStarted();
    closeAnInterstitial(ads);
    advance(2.1);
    // Kept for comparison: a different object after the show proves that a reload took place.
    const auto first = ads.appOpen;
    returnToApp();
    advance(3.5);  // shown, closed; the reload (1 s scaled + 1 s load) has arrived
    EXPECT_EQ(shows(AdFormat::AppOpen), 1);
    EXPECT_NE(ads.appOpen, first);
    advance(2.1);
    returnToApp();
    frames(3);
    EXPECT_EQ(shows(AdFormat::AppOpen), 2);
}

TEST_F(AppOpenTest, OpenAdThreeWithAppSwitchTwoUsesSwitchInterstitialsOnly) {
    rc->openAd = "3";
    rc->AppSwitch = "2";
    AdsManager& ads = buildStarted();
    EXPECT_EQ(ads.appOpen, nullptr);
    ads.ShowAppOpenAd();  // the splash's call
    frames(2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
    // The show starts a cool-down of about 5 s. After 2.1 s some 2.9 s remain, so the first return
    // shows nothing; 3 s later it has run out and the second return succeeds.
    EXPECT_NEAR(ads.showTime, 5, 0.05);
    AdNetwork::closeShowing();
    advance(2.1);
    returnToApp();  // cool-down still running
    frames(2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
    advance(3);
    returnToApp();
    frames(2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 2);
    EXPECT_EQ(shows(AdFormat::AppOpen), 0);
}

TEST_F(AppOpenTest, AppSwitchThreeShowsAnUntimedInterstitial) {
    rc->AppSwitch = "3";
    AdsManager& ads = buildStarted();
    closeAnInterstitial(ads);
    advance(2.1);
    returnToApp();
    frames(2);
    // One of the two is the helper's own; the other opens on the return, just 2.1 s after the
    // first closed.
    EXPECT_EQ(shows(AdFormat::Interstitial), 2);
}

TEST_F(AppOpenTest, AnOfflineReturnShowsNothingAndKeepsTheWindowFlag) {
    rc->openAd = "3";
    rc->AppSwitch = "3";
    AdsManager& ads = buildStarted();
    closeAnInterstitial(ads);
    advance(2.1);
    // Set by hand so that a return which got as far as clearing it would be noticed. The single
    // interstitial counted below is the helper's.
    ads.noAppOpen = true;
    Application::setInternetReachable(false);
    returnToApp();
    frames(2);
    EXPECT_TRUE(ads.noAppOpen);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
}

TEST_F(AppOpenTest, APausedGameKeepsTheReturnAdOff) {
    rc->openAd = "";
    AdsManager& ads = buildStarted();
    // The wait runs on scaled time: 10 s at scale 0 add nothing to it, and 2.1 s at scale 1 then
    // complete it.
    engine.setTimeScale(0);
    AdNetwork::closeShowing();
    advance(10);
    EXPECT_FALSE(ads.isOpenAdAllow);
    engine.setTimeScale(1);
    advance(2.1);
    EXPECT_TRUE(ads.isOpenAdAllow);
}

TEST_F(AppOpenTest, AnotherAdOpeningCancelsThePendingAllow) {
    AdsManager& ads = buildStarted();
    closeAnInterstitial(ads);
    advance(1);
    ads.ShowRewardedAd();
    advance(1.5);  // past the first ad's 2 s, the rewarded video still on screen
    ASSERT_TRUE(showing());
    EXPECT_FALSE(ads.isOpenAdAllow);
    // Closing the rewarded video begins a new 2 s wait of its own.
    AdNetwork::closeShowing();
    advance(2.1);
    EXPECT_TRUE(ads.isOpenAdAllow);
}

TEST_F(AppOpenTest, TheLevelWiseThresholdKeepsStartUpAdsOff) {
    rc->openAd = "";
    // An empty openAd would otherwise show ad 1, so the threshold alone accounts for the missing
    // load and show.
    rc->levelWiseOpenAd = "2";
    AdsManager& ads = buildStarted();
    EXPECT_EQ(ads.levelWiseOpenAdIndex, 2);
    EXPECT_EQ(ads.appOpen, nullptr);
    EXPECT_EQ(shows(AdFormat::AppOpen), 0);
}

}  // namespace
}  // namespace lr::test
