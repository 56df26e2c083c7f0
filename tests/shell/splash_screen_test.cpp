// The splash as the app starts it: its waits, the first-run keys and the menu after it.
#include "shell/flow_world.h"
#include "shell/splash_screen.h"

#include "ads/ads_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/ad_network.h"

#include <cmath>
#include <stdexcept>

namespace lr::test {
namespace {

// Drives the splash scene on the simulated clock and checks what it leaves behind: seven scaled
// seconds of waiting, then the first-run keys and the menu. A stored firstTime separates a later
// launch from a first one, so a test sets it before loading the scene. The fixture derived from
// this one adds the app-open ad, whose start-up window closes at the end of the same wait.
class SplashTest : public FlowTest {};

TEST_F(SplashTest, FirstLaunchOpensTheMenuAfterSevenSecondsAndMarksTheFirstRun) {
    engine.loadSceneImmediate(kSceneSplash);
    // 6.9 s and then 0.2 s more bracket the seven-second mark, so a wait that ends early fails as
    // surely as one that ends late.
    advance(6.9);
    EXPECT_EQ(scene(), kSceneSplash);
    EXPECT_FALSE(Prefs::hasKey("firstTime")) << "nothing is written before the waits end";
    EXPECT_FALSE(Prefs::hasKey("isFirstSession"));

    advance(0.2);
    EXPECT_EQ(scene(), kSceneMainMenu);
    EXPECT_EQ(Prefs::getInt("firstTime", -1), 1);
    EXPECT_EQ(Prefs::getInt("dailyon", -1), 0);
    EXPECT_EQ(Prefs::getInt("isFirstSession", -1), 1);
    EXPECT_FALSE(Prefs::hasKey("FirstTime")) << "the tutorial stays pending";
}

TEST_F(SplashTest, LaterLaunchTurnsTheDailyGatesOnAndEndsTheTutorialLaunch) {
    // These are the values a finished first launch leaves in the store.
    Prefs::setInt("firstTime", 1);
    Prefs::setInt("dailyon", 0);
    engine.loadSceneImmediate(kSceneSplash);
    advance(7.1);
    EXPECT_EQ(scene(), kSceneMainMenu);
    EXPECT_EQ(Prefs::getInt("dailyon", -1), 1);
    EXPECT_EQ(Prefs::getInt("FirstTime", -1), 2);
    EXPECT_EQ(Prefs::getInt("firstTime", -1), 1);
    EXPECT_EQ(Prefs::getInt("isFirstSession", -1), 1);
}

TEST_F(SplashTest, HidesItselfShowsTheImageAndSetsTheClockAndFrameRate) {
    // Each setting starts at something other than what the splash must set, so that the checks for
    // 0, 60 and 1 below cannot pass by default.
    Application::setVSyncCount(1);
    Application::setTargetFrameRate(30);
    engine.setTimeScale(0.5f);
    engine.loadSceneImmediate(kSceneSplash);
    frames(1);
    SplashScreen* splash = SplashScreen::instance;
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->transform().localScale(), Vec3(0));
    ASSERT_TRUE(splash->SplashImage);
    EXPECT_TRUE(live(splash->SplashImage).activeInHierarchy());
    EXPECT_FALSE(uiZeroScale(live(splash->SplashImage))) << "the image must not sit under the hidden controller";
    EXPECT_EQ(engine.timeScale(), 1.f);
    EXPECT_EQ(Application::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 60);

    engine.loadSceneImmediate(kSceneMainMenu);
    EXPECT_EQ(SplashScreen::instance, nullptr) << "the class-wide reference dies with its scene";
}

TEST_F(SplashTest, WaitsInScaledTime) {
    // The controller alone: the app's services steer the clock themselves.
    Object::create("SplashScreen").addComponent<SplashScreen>();
    frames(1);
    engine.setTimeScale(0);
    advance(30);
    // -1 means that no scene load has been requested: with the scale at 0, thirty seconds of
    // frames add nothing to the wait.
    EXPECT_EQ(engine.pendingSceneLoad(), -1);
    EXPECT_FALSE(Prefs::hasKey("firstTime"));
    engine.setTimeScale(1);
    advance(7.1);
    EXPECT_EQ(scene(), kSceneMainMenu);
    EXPECT_EQ(Prefs::getInt("firstTime"), 1);
}

TEST_F(SplashTest, SceneValuesForTheWaitsAreHonouredAndBrokenOnesDoNotStrandThePlayer) {
    engine.loadSceneImmediate(kSceneSplash);
    ASSERT_NE(SplashScreen::instance, nullptr);
    // The waits are changed before any frame runs. The NaN must count as no wait at all, so the
    // menu opens after the other 2 s: not yet at 1.9, but by 2.1. The log has to name the rejected
    // field.
    SplashScreen::instance->loadingTime = 2;
    SplashScreen::instance->loadingTimeGdpr = std::nanf("");
    advance(1.9);
    EXPECT_EQ(scene(), kSceneSplash);
    advance(0.2);
    EXPECT_EQ(scene(), kSceneMainMenu);
    EXPECT_TRUE(Log::contains("loadingTimeGdpr"));
}

// The start-up window for app-open ads closes when the splash's loading ends: an ad that
// loads in time shows, one that loads later is kept for a return to the app.
class SplashAppOpenTest : public SplashTest {
protected:
    // IsInitialize is static and would stay true for the next test, whose check that the ads start
    // during the splash would then prove nothing.
    ~SplashAppOpenTest() override { AdsManager::IsInitialize = false; }

    /// A first launch whose app-open ad takes `latency` s to load; app-open ads shown
    /// by 30 s after the menu opened.
    int appOpenShowsAfterLaunch(double latency) {
        // The latency has to be in place before the splash loads, because the ads start while it
        // is up.
        AdNetwork::setLatency(AdKnobTarget::AppOpen, latency);
        engine.loadSceneImmediate(kSceneSplash);
        advance(6.9);
        EXPECT_TRUE(AdsManager::IsInitialize) << "the ads start during the splash";
        // gtest's ASSERT macros need a function returning void, so a missing facade is reported by
        // throwing.
        if (!AdsManager::Instance) throw std::runtime_error("no ad facade");
        EXPECT_FALSE(AdsManager::Instance->noAppOpen);
        advance(0.2);
        EXPECT_EQ(scene(), kSceneMainMenu);
        EXPECT_TRUE(AdsManager::Instance->noAppOpen) << "the window closed with the splash";
        // Long enough for the slow case: a 12 s load begun within the 7 s splash ends by 19 s, and
        // about 37 s have passed here.
        advance(30);
        EXPECT_NE(AdsManager::Instance->appOpen, nullptr) << "the ad loaded and is held";
        const AdNetworkInfo info = AdNetwork::info();
        // An ad still on the screen is added to the network's count of shows.
        return info.shows[static_cast<std::size_t>(AdFormat::AppOpen)] +
               (info.showing && info.showing->format == AdFormat::AppOpen ? 1 : 0);
    }
};

TEST_F(SplashAppOpenTest, AnAppOpenAdThatLoadsDuringTheSplashShows) { EXPECT_EQ(appOpenShowsAfterLaunch(0.5), 1); }

TEST_F(SplashAppOpenTest, AnAppOpenAdThatLoadsAfterTheSplashIsKeptNotShown) {
    EXPECT_EQ(appOpenShowsAfterLaunch(12), 0);
}

}  // namespace
}  // namespace lr::test
