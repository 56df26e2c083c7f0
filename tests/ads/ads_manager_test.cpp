/*
 * Checks when the ad facade shows interstitials, rewarded ads and banners, how it recovers from
 * failed loads, and how it moves the loading scene on with or without ads. A typical test sets
 * remote switches through rc, builds the facade, sends a request by kind and by placement or
 * level, then steps the clock to just before and just after the expected change. Show counts and
 * log counts add up over a whole test, so looped cases compare against a count taken before the
 * request. Between two shows the ad on screen is closed and about 2 s pass, so that the next one
 * has loaded.
 */
#include "ads_manager_fixture.h"

#include "platform/core/reflect.h"

#include <functional>
#include <vector>

namespace lr {
// Declared here so that the reflection test can fill a registry of its own.
void reflectClass_AdsManager(ReflectRegistry&);
}

namespace lr::test {
namespace {

TEST_F(AdsManagerTest, OneFacadeLivesAcrossScenesAndASecondCopyDestroysItself) {
    AdsManager& ads = build();
    EXPECT_EQ(AdsManager::Instance, &ads);
    EXPECT_EQ(Application::sleepTimeout(), -1);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Application::vSyncCount(), 0);
    EXPECT_FALSE(Application::runInBackground());

    Object& second = makeAdsManager({});
    // A weak handle, because the plain reference dangles once the duplicate has destroyed itself,
    // one frame later.
    Weak<Object> secondHandle(&second);
    frames(1);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(AdsManager::Instance, &ads);

    SceneManager::loadScene(3);
    frames(2);
    EXPECT_EQ(SceneManager::activeIndex(), 3);
    // Fatal on failure, since the lines below read through ads, which would dangle if the facade
    // had gone with its scene.
    ASSERT_EQ(AdsManager::Instance, &ads);
    EXPECT_TRUE(ads.AdMightAppear);
    EXPECT_FALSE(active(ads.AdMightAppear));
    EXPECT_FALSE(active(ads.adnotAvailible));
}

// Both banners end up with the same id here, so a lookup by unit id could not tell them apart.
TEST_F(AdsManagerTest, TestAdsTakeTheNetworksTestIds) {
    AdsManagerSettings s;
    s.isTestAds = true;
    AdsManager& ads = build(s);
    EXPECT_EQ(ads.admob_BannerID, AdNetwork::testUnitId(AdFormat::Banner));
    EXPECT_EQ(ads.admob_LargeBannerID, AdNetwork::testUnitId(AdFormat::Banner));
    EXPECT_EQ(ads.admob_InterID, AdNetwork::testUnitId(AdFormat::Interstitial));
    EXPECT_EQ(ads.admob_RewardedID, AdNetwork::testUnitId(AdFormat::Rewarded));
    EXPECT_EQ(ads.admob_AppOpenID, AdNetwork::testUnitId(AdFormat::AppOpen));
}

TEST_F(AdsManagerTest, StartUpLoadsEveryFormatAndTheBannersStayHidden) {
    AdsManager& ads = buildStarted();
    EXPECT_TRUE(AdsManager::IsInitialize);
    EXPECT_NE(ads.interstitial, nullptr);
    EXPECT_NE(ads.rewardedAd, nullptr);
    // These two must be fatal: the lookups return an empty optional for a missing banner, and the
    // checks below dereference it.
    ASSERT_TRUE(small());
    ASSERT_TRUE(large());
    EXPECT_FALSE(small()->visible);
    EXPECT_FALSE(large()->visible);
    EXPECT_EQ(large()->size, AdSize::Kind::MediumRectangle);
    EXPECT_EQ(large()->position, AdPosition::BottomRight);
}

TEST_F(AdsManagerTest, AdsRemovedLoadOnlyRewardedAndTheNextLevelStillOpens) {
    Prefs::setInt("ADSUNLOCK", 1);
    // Drops the fixture's "0", which would keep start-up app-open ads away by itself and hide
    // whether ADSUNLOCK does.
    rc->openAd = "";
    AdsManager& ads = buildStarted();
    EXPECT_EQ(ads.interstitial, nullptr);
    EXPECT_EQ(ads.appOpen, nullptr);
    EXPECT_TRUE(AdNetwork::info().banners.empty());
    EXPECT_NE(ads.rewardedAd, nullptr);

    ads.showInterstitialAd(1, 1);
    ads.showInterstitialAd(2, 40);
    ads.ShowSmallBanner(1);
    ads.showInterstitialAd(3, 5);  // odd level: 6 s
    // The wait depends on the level and not on an ad having come: nothing shows here, yet level 5
    // still takes 6 s. The scene is read at 5.9 s and again at 6.1 s to bracket the change.
    advance(5.9);
    EXPECT_EQ(SceneManager::activeIndex(), 2);
    advance(0.2);
    EXPECT_EQ(SceneManager::activeIndex(), 3);
    EXPECT_EQ(shows(AdFormat::Interstitial), 0);
    EXPECT_EQ(shows(AdFormat::AppOpen), 0);

    ads.ShowRewardedAd();
    frames(3);
    EXPECT_EQ(shows(AdFormat::Rewarded), 1);
}

TEST_F(AdsManagerTest, AdsNeverStartedStillMoveTheLoadingSceneOn) {
    Application::setInternetReachable(false);
    AdsManager& ads = build();
    ads.startRoutine(ads.Initailize_Ad());
    advance(4);
    EXPECT_FALSE(AdsManager::IsInitialize);

    ads.showInterstitialAd(1, 1);
    ads.ShowLargeBanner(1);
    ads.showInterstitialAd(3, 2);  // even level: 3 s
    advance(2.9);
    EXPECT_EQ(SceneManager::activeIndex(), 2);
    advance(0.2);
    EXPECT_EQ(SceneManager::activeIndex(), 3);

    // The first routine has already moved on to scene 3, so the loading scene has to be active
    // again before a second wait can be observed.
    SceneManager::loadScene(2);
    frames(1);
    ads.showInterstitialAd(3, 3);  // odd level: 6 s
    advance(5.9);
    EXPECT_EQ(SceneManager::activeIndex(), 2);
    advance(0.2);
    EXPECT_EQ(SceneManager::activeIndex(), 3);
    EXPECT_EQ(shows(AdFormat::Interstitial), 0);
    EXPECT_TRUE(AdNetwork::info().banners.empty());
}

TEST_F(AdsManagerTest, TheWatchdogRetriesEvery30RealSecondsOneAtATime) {
    Application::setInternetReachable(false);
    AdsManager& ads = build();
    ads.InitializeAd();
    ads.InitializeAd();  // a second start-up replaces the first watchdog
    advance(0.5);
    // One line from each InitializeAd call; the count runs over the whole log, so later totals
    // include these two.
    EXPECT_EQ(countLines("initial1"), 2);
    engine.setTimeScale(0);  // real time: the paused game does not hold it back
    advance(30);
    // Only one line is added at the 30 s tick. Had the first watchdog survived the second
    // start-up, both would have logged and the total would be 4.
    EXPECT_EQ(countLines("initial1"), 3);
    EXPECT_EQ(countLines("initial2"), 0);

    Application::setInternetReachable(true);
    advance(30);
    // The tick at about 60 s is the first to find the network reachable, and it starts the ads
    // again.
    EXPECT_EQ(countLines("initial3"), 1);
    advance(1);
    EXPECT_TRUE(AdsManager::IsInitialize);
    advance(30);
    // By now two ticks have run online, at about 60 s and 90 s. The second finds the ads
    // initialised, so "initial3" stays at 1.
    EXPECT_EQ(countLines("initial2"), 2);  // keeps watching, one watchdog only
    EXPECT_EQ(countLines("initial3"), 1);
}

TEST_F(AdsManagerTest, ARepeatedInitialisationCompletionIsIgnored) {
    AdsManager& ads = build();
    ads.InitializeAd();
    ads.InitializeAd();
    advance(3);
    EXPECT_TRUE(AdsManager::IsInitialize);
    // Handling both completions would create a second pair of banners and give 4.
    EXPECT_EQ(AdNetwork::info().banners.size(), 2u);
    EXPECT_TRUE(Log::contains("repeated completion ignored"));
}

TEST_F(AdsManagerTest, MenuPlacementsFollowMaxAdmobAd) {
    struct Case {
        const char* maxAdmobAd;
        int placement;
        bool interstitial;
        bool largeBanner;
    };
    // The interstitial and the large banner are decided separately: with "0", placement 3 gets no
    // interstitial but still brings up the large banner. "2" refuses placement 1 and allows
    // placement 2, while "x", which is not a number, refuses placement 1.
    const std::vector<Case> cases = {
        {"", 1, true, false},  {"", 2, false, false},   {"", 3, true, true},     {"0", 1, false, false},
        {"0", 3, false, true}, {"1", 1, true, false},   {"2", 1, false, false},  {"2", 2, true, false},
        {"3", 3, true, true},  {"4", 1, true, false},   {"4", 2, false, false},  {"5", 2, true, false},
        {"5", 4, false, false}, {"x", 1, false, false},
    };
    AdsManager& ads = buildStarted();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("maxAdmobAd '") + c.maxAdmobAd + "' placement " + std::to_string(c.placement));
        // Set after start-up on purpose: the switch is read at each request, so a new value
        // applies to the next one.
        rc->maxAdmobAd = c.maxAdmobAd;
        // A large banner left over from the previous row would fail a row that expects none.
        ads.HideLargeBanner();
        const int before = shows(AdFormat::Interstitial);
        ads.showInterstitialAd(1, c.placement);
        // Long enough for the whole sequence: the ad shows about 0.7 s in, and the panel is gone
        // and the banners are up by 1.1 s.
        advance(1.2);
        EXPECT_EQ(shows(AdFormat::Interstitial) - before, c.interstitial ? 1 : 0);
        EXPECT_EQ(largeVisible(), c.largeBanner);
        AdNetwork::closeShowing();
        advance(2);  // the next interstitial has loaded
    }
}

TEST_F(AdsManagerTest, TheLevelWiseThresholdReadsTheClearedLevelCount) {
    rc->levelWiseAd = "3";
    AdsManager& ads = buildStarted();
    // Below the threshold of 3, so the request is refused. At 3 it passes, which makes the limit
    // inclusive, and the preference is read again for each request.
    Prefs::setInt("levelWiseIndex", 2);
    ads.showInterstitialAd(1, 1);
    advance(1.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 0);
    Prefs::setInt("levelWiseIndex", 3);
    ads.showInterstitialAd(1, 1);
    advance(1.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
    EXPECT_EQ(ads.levelWiseIndex, 3);
}

TEST_F(AdsManagerTest, AdMightAppearFramesTheInterstitialAndBannersComeBack) {
    rc->bannerAd = "3";
    AdsManager& ads = buildStarted();
    // Puts a small banner on screen, so that the check that the request hides it has something to
    // prove.
    ads.ShowSmallBanner(2);
    ads.showInterstitialAd(1, 3);
    EXPECT_TRUE(active(ads.AdMightAppear));
    EXPECT_FALSE(smallVisible());
    EXPECT_FALSE(ads.InterstitalRequest_Insession);
    // The steps are told apart by time: no ad at 0.65 s, the ad with the panel still up at 0.85 s,
    // and the panel gone with the banners back at 1.1 s.
    advance(0.65);
    EXPECT_EQ(shows(AdFormat::Interstitial), 0);
    advance(0.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
    EXPECT_TRUE(active(ads.AdMightAppear));
    advance(0.25);
    EXPECT_FALSE(active(ads.AdMightAppear));
    // Placement 3 with "bannerAd" "3": the large banner and the top small banner.
    EXPECT_TRUE(largeVisible());
    EXPECT_TRUE(smallVisible());
    EXPECT_EQ(small()->position, AdPosition::Top);
}

TEST_F(AdsManagerTest, TheCoolDownBlocksASecondTimedInterstitialAndStandsStillWhilePaused) {
    rc->adDelay = "5";
    AdsManager& ads = buildStarted();
    ads.showInterstitialAd_WithTimer(2);
    advance(1.1);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
    EXPECT_FLOAT_EQ(ads.adDelay, 5);
    AdNetwork::closeShowing();
    advance(0.9);  // 2 s after the first
    // The first request's large banner would otherwise satisfy the check below; hidden here, it
    // can come back only through the refused request's own banner step.
    ads.HideLargeBanner();
    ads.showInterstitialAd_WithTimer(2);
    advance(1.1);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
    EXPECT_TRUE(largeVisible());  // the banner step ran

    const float left = ads.showTime;
    EXPECT_GT(left, 0);
    // The cool-down counts game time, unlike the watchdog and the next-level wait, which run on
    // real time and go on while the game is paused.
    engine.setTimeScale(0);
    advance(10);
    EXPECT_FLOAT_EQ(ads.showTime, left);
    engine.setTimeScale(1);
    advance(left + 0.1);
    // The countdown goes down in frame steps and may end slightly below zero, so the test does not
    // ask for exactly 0.
    EXPECT_LE(ads.showTime, 0);
    ads.showInterstitialAd_WithTimer(2);
    advance(1.1);
    EXPECT_EQ(shows(AdFormat::Interstitial), 2);
}

TEST_F(AdsManagerTest, ResetTimerStartsTheCoolDownAtAnUntimedInterstitial) {
    rc->resetTimer = "1";
    rc->adDelay = "4.5";
    AdsManager& ads = buildStarted();
    ads.showInterstitialAd(1, 1);
    advance(0.8);
    // 4.5 s less the 0.1 s since the ad showed leaves 4.4. A reset at the request itself would
    // leave 3.7, well outside the tolerance.
    EXPECT_NEAR(ads.showTime, 4.4, 0.05);  // reset when the ad shows, 0.7 s in
    rc->resetTimer = "";
    // Clears what is left of the first cool-down, so that a value above zero later could only come
    // from a new reset.
    ads.showTime = 0;
    AdNetwork::closeShowing();
    advance(2);
    ads.showInterstitialAd(1, 1);
    advance(0.8);
    EXPECT_FLOAT_EQ(ads.showTime, 0);
}

TEST_F(AdsManagerTest, UnparseableAdDelayMeansFiveSeconds) {
    rc->adDelay = "abc";
    AdsManager& ads = buildStarted();
    ads.showInterstitialAd_WithTimer(1);
    EXPECT_FLOAT_EQ(ads.adDelay, 5);
    EXPECT_TRUE(Log::contains("adDelay"));
    // Common float parsers accept "nan" and "inf", and 1e999 is beyond the range of a float, so
    // rejecting plain text is not enough. An infinite cool-down would never run out.
    for (const char* bad : {"nan", "inf", "1e999"}) {
        rc->adDelay = bad;
        EXPECT_FLOAT_EQ(AdsManager::parseSwitchFloat(AdSwitch::adDelay, 5), 5) << bad;
    }
}

TEST_F(AdsManagerTest, LevelEndInterstitialsFollowWinLose) {
    struct Case {
        const char* winLose;
        int level;
        bool interstitial;
    };
    // The number is the lowest level that gets an interstitial: "3" refuses level 2 and allows
    // level 3. "0" is no such threshold, as it refuses even level 40, and the unreadable "x1"
    // behaves like 1.
    const std::vector<Case> cases = {
        {"", 1, true},  {"", 0, false}, {"0", 40, false}, {"3", 2, false},
        {"3", 3, true}, {"x1", 1, true}, {"x1", 0, false}, {"5", 10000, true},
    };
    AdsManager& ads = buildStarted();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("WinLose '") + c.winLose + "' level " + std::to_string(c.level));
        rc->WinLose = c.winLose;
        ads.ShowSmallBanner(2);
        const int before = shows(AdFormat::Interstitial);
        ads.showInterstitialAd(2, c.level);
        EXPECT_FALSE(smallVisible());
        EXPECT_NE(largeVisible(), c.interstitial);  // the banner instead, at once
        advance(1.2);
        EXPECT_EQ(shows(AdFormat::Interstitial) - before, c.interstitial ? 1 : 0);
        EXPECT_TRUE(largeVisible());  // the interstitial's banner step too
        AdNetwork::closeShowing();
        // Hidden for the next row, whose check right after the request needs the large banner to
        // start out of view.
        ads.HideLargeBanner();
        advance(2);
    }
}

TEST_F(AdsManagerTest, RestartAndHomeAskForAnInterstitialOnlyWithMainrestart) {
    AdsManager& ads = buildStarted();
    ads.showInterstitialAd(4, 0);
    advance(1.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 0);
    // Takes effect without rebuilding the facade. Nothing was shown by the first request, so there
    // is no ad to close before the second.
    rc->mainrestart = "1";
    ads.showInterstitialAd(4, 0);
    advance(1.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
}

struct NextLevelCase {
    const char* onNextAd;
    int level;
    bool interstitial;
    bool largeBanner;
    double wait;  // real seconds
    // The scene expected after the wait: 3 is the next level, and 1 is expected in the row where
    // Nextadcheck must also be set.
    int scene;
};

class NextLevelTest : public AdsManagerTest, public ::testing::WithParamInterface<NextLevelCase> {};

TEST_P(NextLevelTest, TheNextLevelRoutineFollowsOnNextAd) {
    const NextLevelCase& c = GetParam();
    rc->OnNextAd = c.onNextAd;
    AdsManager& ads = buildStarted();
    engine.setTimeScale(0);  // real-time waits: a paused game does not hold the loading scene
    ads.showInterstitialAd(3, c.level);
    // Bracketing both sides catches a routine that leaves too early as well as one that hangs: for
    // a wait of 6, the scene is read at 5.9 s and 6.1 s.
    advance(c.wait - 0.1);
    EXPECT_EQ(SceneManager::activeIndex(), 2);
    advance(0.2);
    EXPECT_EQ(SceneManager::activeIndex(), c.scene);
    EXPECT_EQ(shows(AdFormat::Interstitial), c.interstitial ? 1 : 0);
    EXPECT_EQ(largeVisible(), c.largeBanner);
    EXPECT_EQ(ads.Nextadcheck, c.scene == 1);
}

// With "1", level 3 gets an interstitial and a 6 s wait, while level 4 gets just the large banner
// and 3 s. "3" leads to scene 1 instead of the next level. The out-of-range "7" and "-1" act like
// "0": no ad, no banner, 3 s.
INSTANTIATE_TEST_SUITE_P(AdsManager, NextLevelTest,
                         ::testing::Values(NextLevelCase{"", 3, true, true, 6, 3}, NextLevelCase{"1", 3, true, true, 6, 3},
                                           NextLevelCase{"1", 4, false, true, 3, 3},
                                           NextLevelCase{"0", 3, false, false, 3, 3},
                                           NextLevelCase{"2", 4, true, true, 6, 3},
                                           NextLevelCase{"3", 5, false, false, 3, 1},
                                           NextLevelCase{"7", 5, false, false, 3, 3},
                                           NextLevelCase{"-1", 2, false, false, 3, 3}));

TEST_F(AdsManagerTest, InterstitialLoadErrorClearsTheFlagSoTheNextReloadLoads) {
    // Set before the facade starts, so that its very first interstitial load is the one that
    // fails.
    AdNetwork::setFill(AdKnobTarget::Interstitial, false);
    AdsManager& ads = buildStarted();
    EXPECT_EQ(ads.interstitial, nullptr);
    EXPECT_FALSE(ads.InterstitalRequest_Insession);
    EXPECT_TRUE(Log::contains("interstitial ad failed to load an ad with error : No fill."));

    AdNetwork::setFill(AdKnobTarget::Interstitial, true);
    // Shows nothing itself; it is sent for the reload it triggers. A request flag still set from
    // the failed load would hold that reload back.
    ads.showInterstitialAd(1, 1);  // none loaded: the delayed reload runs
    advance(2.2);
    ASSERT_NE(ads.interstitial, nullptr);
    ads.showInterstitialAd(1, 1);
    advance(1.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
}

TEST_F(AdsManagerTest, AConsumedInterstitialFailsToOpenClearsTheFlagAndReloads) {
    AdNetwork::setFill(AdKnobTarget::Interstitial, true);
    AdsManager& ads = buildStarted();
    AdNetwork::setFill(AdKnobTarget::Interstitial, false);  // the reload after the show finds none
    ads.ShowInterstitial_AtSwitch();
    advance(0.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
    AdNetwork::closeShowing();
    advance(2);
    // The reload found no ad, so the one already shown is still held. A non-null interstitial
    // therefore does not mean that one can be shown.
    const auto consumed = ads.interstitial;
    ASSERT_NE(consumed, nullptr);
    AdNetwork::setFill(AdKnobTarget::Interstitial, true);
    ads.InterstitalRequest_Insession = true;  // as a load in flight would leave it
    ads.ShowInterstitial_AtSwitch();
    advance(0.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);
    EXPECT_TRUE(Log::contains("Interstitial ad failed to open full screen content with error : "));
    EXPECT_FALSE(ads.InterstitalRequest_Insession);
    advance(2.2);
    // Comparing with the spent ad proves that the reload replaced it; a null check would pass for
    // the old one too.
    EXPECT_NE(ads.interstitial, consumed);
    ads.ShowInterstitial_AtSwitch();
    advance(0.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 2);
}

TEST_F(AdsManagerTest, SmallPanelsAreSkippedWhenTheirSceneIsGone) {
    AdsManager& ads = buildStarted();
    Object& daily = Object::create("DailyRewards", nullptr, false);
    Object& spin = Object::create("SpinPanel");
    // The two panels open by different means: the daily rewards object is switched active, while
    // the spin panel stays active and is scaled from 0 to 1.
    spin.transform.setLocalScale(Vec3(0));
    ads.dailyrewardspanel = &daily;
    ads.dailyspinpanel = &spin;
    ads.ShowDailyReward();
    EXPECT_TRUE(daily.activeSelf());
    ads.ShowDailySpin();
    EXPECT_EQ(spin.transform.localScale(), Vec3(1));
    ads.Dailyrewards_back();
    EXPECT_FALSE(daily.activeSelf());
    // Closing the daily rewards panel also asks for an interstitial, which has shown by now.
    advance(1.2);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1);

    // Destroys both panels with their scene while the facade lives on, so its weak handles expire.
    // The daily and spin references must not be used past this point.
    SceneManager::loadScene(1);
    frames(2);
    ads.ShowDailyReward();
    ads.ShowDailySpin();
    EXPECT_TRUE(Log::contains("dailyrewardspanel is Null"));
    EXPECT_TRUE(Log::contains("dailyspinpanel is Null"));

    ads.privacyPolicy();
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(), AdsManagerSettings{}.privacy_Policy);
}

TEST_F(AdsManagerTest, ACallbackAfterTheFacadeIsGoneDoesNothing) {
    // The round with a living facade runs first as a control: it shows that the loads do finish
    // within the 3 s, so silence in the second round means the answers were dropped.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "facade destroyed" : "facade alive");
        AdsManager& ads = build();
        ads.InitializeAd();
        advance(0.6);  // initialised; loads in flight
        // Removes start-up lines and those of the previous round, which would otherwise be taken
        // for this round's loads.
        Log::clearCapture();
        if (destroyed) AdsManager::Instance->gameObject().destroy();
        advance(3);
        // Alive, the loads land in it; gone, each late answer is dropped unheard.
        EXPECT_EQ(Log::contains("Interstitial ad loaded with response"), !destroyed);
        EXPECT_EQ(Log::contains("Rewarded ad loaded with response"), !destroyed);
        EXPECT_EQ(AdsManager::Instance != nullptr, !destroyed);
        // The living facade has to go before the next round, or that round's build() would make a
        // second copy that destroys itself.
        if (!destroyed) AdsManager::Instance->gameObject().destroy();
        frames(1);
    }
}

TEST_F(AdsManagerTest, TheDriversNamesReachTheFacadesOwnMembersAndOperations) {
    ReflectRegistry registry;
    reflectClass_AdsManager(registry);
    AdsManager& ads = build();
    const auto read = [&](const char* f) {
        const ReflectReply r = registry.get("AdsManager", f);
        EXPECT_TRUE(r.ok() && r.value) << f;
        // Falls back to an empty Json, so that a name that cannot be read fails its check without
        // dereferencing a missing value.
        return r.value.value_or(Json());
    };
    // Distinct values, so a name bound to another member reads the wrong one.
    ads.showTime = 3.25f;
    ads.adDelay = 7.5f;
    ads.Nextadcheck = true;
    ads.noAppOpen = false;
    ads.isOpenAdAllow = true;
    AdsManager::rewardType = 13;
    // 3.25 and 7.5 are exact in binary, so float members compare equal to the double literals
    // without a tolerance.
    EXPECT_EQ(read("showTime"), Json(3.25));
    EXPECT_EQ(read("adDelay"), Json(7.5));
    EXPECT_EQ(read("Nextadcheck"), Json(true));
    EXPECT_EQ(read("noAppOpen"), Json(false));
    EXPECT_EQ(read("isOpenAdAllow"), Json(true));
    EXPECT_EQ(read("rewardType"), Json(13));
    EXPECT_EQ(read("IsInitialize"), Json(false));
    // An object handle reads as the object's path, or as an empty string once the object is gone.
    EXPECT_EQ(read("adnotAvailible"), Json(ads.adnotAvailible.get() ? ads.adnotAvailible.get()->path() : std::string()));
    EXPECT_EQ(read("AdMightAppear"), Json(ads.AdMightAppear.get() ? ads.AdMightAppear.get()->path() : std::string()));
    ASSERT_TRUE(registry.set("AdsManager", "adDelay", Json(2.5)).ok());
    EXPECT_FLOAT_EQ(ads.adDelay, 2.5f);
    ASSERT_TRUE(registry.set("AdsManager", "rewardType", Json(6)).ok());
    EXPECT_EQ(AdsManager::rewardType, 6);

    // Operations run the facade's own code: the bonus video's type, then the notice of
    // a request before the ads start; one remove-ads video counted.
    ASSERT_TRUE(registry.call("AdsManager", "Get2xPanelReward", Json::array()).ok());
    // The type was 6 just before, so 15 can only come from the call.
    EXPECT_EQ(AdsManager::rewardType, 15);
    EXPECT_TRUE(active(ads.adnotAvailible));
    ASSERT_TRUE(registry.call("AdsManager", "RemoveAd", Json::array()).ok());
    // The fixture clears the preferences first, so the count starts from 0.
    EXPECT_EQ(Prefs::getInt("removeAd"), 1);
    EXPECT_TRUE(registry.call("AdsManager", "testDebugger", Json::array()).ok());
}

TEST_F(AdsManagerTest, TheTimedCoolDownRunsItsFullDelayFromTheShownRequest) {
    rc->adDelay = "5";
    AdsManager& ads = buildStarted();
    ads.showInterstitialAd_WithTimer(1);
    advance(1.1);
    ASSERT_EQ(shows(AdFormat::Interstitial), 1);
    AdNetwork::closeShowing();
    advance(3.7);  // 4.8 s after the request: still cooling down
    // Without a loaded ad the next request would show nothing anyway, and the refusal would prove
    // nothing about the cool-down.
    ASSERT_NE(ads.interstitial, nullptr) << "the next one has loaded";
    // A refused request must not restart the cool-down: 5 s counted from here would last until 9.8
    // s and also block the request sent at 5.9 s.
    ads.showInterstitialAd_WithTimer(1);
    advance(1.1);
    EXPECT_EQ(shows(AdFormat::Interstitial), 1) << "refused 4.8 s into a 5 s cool-down";
    // 5.9 s after the first: this one is let through.
    ads.showInterstitialAd_WithTimer(1);
    advance(1.1);
    EXPECT_EQ(shows(AdFormat::Interstitial), 2);
}

}  // namespace
}  // namespace lr::test
