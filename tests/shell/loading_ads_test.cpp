// The loading routes with the app's services alive: what the ad facade is asked for,
// and that the routes move on whatever it shows.
#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"
#include "platform/services/ad_network.h"
#include "scenes/app_services.h"
#include "shell/flow_world.h"

namespace lr::test {
namespace {

class LoadingAdsTest : public FlowTest {
protected:
    /// The services as the splash starts them, then `settle` seconds for the ads to start.
    void startServices(double settle) {
        buildAppServices();
        advance(settle);
        ASSERT_NE(AdsManager::Instance, nullptr);
        ASSERT_NE(FireBaseRemoteConfig::instance, nullptr);
    }
    void enterLoading() {
        engine.loadSceneImmediate(kSceneLoading);
        frames(1);
    }
    // Counts interstitials at every stage: those already recorded, one on screen now, and shows
    // still queued. An ad that was requested but has not finished therefore still raises the
    // total. The queue is added whatever its format, so tests compare against a count taken
    // beforehand instead of expecting an exact number.
    static int interstitialShows() {
        const AdNetworkInfo info = AdNetwork::info();
        return info.shows[static_cast<std::size_t>(AdFormat::Interstitial)] +
               (info.showing && info.showing->format == AdFormat::Interstitial ? 1 : 0) +
               static_cast<int>(info.queuedShows);
    }
};

TEST_F(LoadingAdsTest, TheEndlessRouteShowsNoInterstitialForAnOtherSwitchValueAndKeepsItsWaits) {
    for (const char* value : {"", "7", "banana"}) {
        SCOPED_TRACE(value);
        startServices(6);
        ASSERT_TRUE(AdsManager::IsInitialize);
        // Taken afresh on each pass, since the totals may carry over from the previous value.
        const int before = interstitialShows();
        FireBaseRemoteConfig::instance->maxAdmobAd = value;
        LoadingManager::Endlessloading = true;
        enterLoading();
        // The route leaves at about 7 s: still loading after 6.9 s, in gameplay by 7.1 s.
        advance(6.9);
        EXPECT_EQ(scene(), kSceneLoading);
        EXPECT_EQ(interstitialShows(), before);
        advance(0.2);
        EXPECT_EQ(scene(), kSceneGameplay);
        EXPECT_FALSE(LoadingManager::Endlessloading);
    }
}

TEST_F(LoadingAdsTest, TheEndlessRouteAsksForTheInterstitialTheSwitchNames) {
    startServices(6);
    ASSERT_TRUE(AdsManager::IsInitialize);
    const int before = interstitialShows();
    // Set before the loading scene is entered, so the route finds the switch already in place.
    FireBaseRemoteConfig::instance->maxAdmobAd = "2";
    LoadingManager::Endlessloading = true;
    enterLoading();
    advance(6.9);
    EXPECT_GT(interstitialShows(), before);
    EXPECT_EQ(scene(), kSceneLoading) << "the route keeps its waits while the ad shows";
    advance(0.3);
    EXPECT_EQ(scene(), kSceneGameplay);
}

TEST_F(LoadingAdsTest, TheNextLevelRouteMovesOnThroughTheFacadeEvenWhenTheAdsNeverStarted) {
    // A start-up delay this long cannot end during the test, so the facade exists but stays
    // uninitialised, as the assertion below confirms.
    AdNetwork::setLatency(AdKnobTarget::Init, 1e6);
    startServices(1);
    ASSERT_FALSE(AdsManager::IsInitialize);
    LoadingManager::Gameplayloading = true;
    enterLoading();
    advance(2.9);
    EXPECT_EQ(scene(), kSceneLoading);
    // Thirty seconds is a generous limit, not the expected wait; the check is only that the
    // loading scene has been left.
    advance(30);
    EXPECT_NE(scene(), kSceneLoading) << "the facade's next-level routine makes the move";
}

TEST_F(LoadingAdsTest, EnteringWithNoFlagLeavesBothBannersHidden) {
    startServices(6);
    enterLoading();
    // With no route flag raised there is nowhere to go, so the scene is still loading after 10 s.
    advance(10);
    EXPECT_EQ(scene(), kSceneLoading);
    // Without this check, the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(AdNetwork::info().banners.empty()) << "the facade made its banners";
    for (const BannerInfo& b : AdNetwork::info().banners) EXPECT_FALSE(b.visible) << b.unitId;
}

}  // namespace
}  // namespace lr::test
