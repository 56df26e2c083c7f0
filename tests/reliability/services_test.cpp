// The services failing while the game is played through its scenes: remote switches of
// the wrong kind, the network lost and found again, an ad that answers after the scene
// that asked is gone, and the wall clock moved by days. Single-service faults on one
// controller (consent errors, a failed or late fetch, ads without fill or failing to
// open) are covered beside their controllers in tests/ads and tests/platform/services.
#include "app/autopilot.h"
#include "ads/fire_base_remote_config.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/main_manager.h"
#include "menus/reward_panel_manager.h"
#include "platform/services/ad_network.h"
#include "platform/services/remote_config.h"
#include "scenes/app_services.h"
#include "shell/flow_world.h"

#include <string>

namespace lr::test {
namespace {

class ServicesFaultTest : public FlowTest {
protected:
    ServicesFaultTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("firstTime", 1);
        Prefs::setInt("FirstTime", 0);
        Prefs::setInt("isTutorial", 1);
        Prefs::setInt("UnlockedLevels", 5);
    }
    ~ServicesFaultTest() override {
        WallClock::resetToReal();
        AdNetwork::setLatency(AdKnobTarget::All, 0);
    }
    void start() {
        buildAppServices();
        advance(2);
        engine.loadSceneImmediate(kSceneMainMenu);
        advance(1);
    }
    void playRun(int mode, double seconds) {
        Prefs::setInt("CurrentMode", mode);
        engine.loadSceneImmediate(kSceneGameplay);
        engine.system<Autopilot>().setPlaying(true);
        advance(seconds);
        engine.system<Autopilot>().setPlaying(false);
    }
};

// Every switch set to one kind of wrong value, the whole game played on it.
TEST_F(ServicesFaultTest, RemoteSwitchesOfTheWrongKindLeaveTheGamePlayable) {
    const char* const junk[] = {"yes", "-1", "1e309", "99999999999", "2147483648", " 3", "0x1F", "nan", "{}"};
    for (const char* value : junk) {
        SCOPED_TRACE(value);
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("isTutorial", 1);
        Prefs::setInt("FirstTime", 0);
        RemoteConfigService::clearServerValues();
        for (const RemoteSwitchField& f : remoteSwitchFields()) RemoteConfigService::setServerValue(f.key, value);
        start();
        ASSERT_NE(FireBaseRemoteConfig::instance, nullptr);
        // The services outlive the scenes: after the first round only a new fetch reads.
        FireBaseRemoteConfig::instance->CheckRemoteConfigValues();
        advance(1);
        EXPECT_EQ(FireBaseRemoteConfig::instance->adDelay, value) << "the switches arrived";
        playRun(2, 3);
        playRun(1, 3);
        engine.loadSceneImmediate(kSceneMainMenu);
        advance(1);
        ASSERT_NE(MainManager::instance, nullptr);
    }
}

// A remote answer slow to come: the game starts and plays on the empty switches.
TEST_F(ServicesFaultTest, ASlowRemoteAnswerStartsOnEmptySwitches) {
    RemoteConfigService::setServerValue("adDelay", "5");
    RemoteConfigService::setFetchLatency(600);
    start();
    ASSERT_NE(FireBaseRemoteConfig::instance, nullptr);
    EXPECT_EQ(FireBaseRemoteConfig::instance->adDelay, "") << "still waiting for the answer";
    playRun(2, 3);
    playRun(1, 3);
    RemoteConfigService::setFetchLatency(0);
}

// A refused first fetch: empty switches, and the next fetch brings the values.
TEST_F(ServicesFaultTest, AFailedRemoteFetchIsMendedByTheNext) {
    RemoteConfigService::setServerValue("adDelay", "5");
    RemoteConfigService::setFailNextFetch(true);
    start();
    ASSERT_NE(FireBaseRemoteConfig::instance, nullptr);
    EXPECT_EQ(FireBaseRemoteConfig::instance->adDelay, "");
    playRun(2, 3);
    ASSERT_NE(FireBaseRemoteConfig::instance, nullptr) << "kept across scenes";
    FireBaseRemoteConfig::instance->CheckRemoteConfigValues();
    advance(1);
    EXPECT_EQ(FireBaseRemoteConfig::instance->adDelay, "5");
}

// No network at start, back during a run, lost again in the menu.
TEST_F(ServicesFaultTest, TheNetworkComingAndGoingKeepsTheGamePlayable) {
    Application::setInternetReachable(false);
    start();
    ASSERT_NE(MainManager::instance, nullptr);
    MainManager::instance->GiveCoinsOnAd();
    advance(2);
    EXPECT_EQ(Prefs::getInt("Coins"), 0) << "no video, no grant";
    Prefs::setInt("CurrentMode", 2);
    engine.loadSceneImmediate(kSceneGameplay);
    engine.system<Autopilot>().setPlaying(true);
    advance(2);
    Application::setInternetReachable(true);
    advance(4);
    engine.system<Autopilot>().setPlaying(false);
    engine.loadSceneImmediate(kSceneMainMenu);
    advance(1);
    Application::setInternetReachable(false);
    ASSERT_NE(MainManager::instance, nullptr);
    MainManager::instance->GiveCoinsOnAd();
    advance(3);
    EXPECT_GE(Prefs::getInt("Coins"), 0);
}

// A rewarded video asked for in the menu whose answer comes after the menu is gone:
// the late callback touches nothing that died with the menu (the sanitizer build
// watches) and pays nothing twice.
TEST_F(ServicesFaultTest, AnAdAnsweringAfterItsSceneIsGoneIsHarmless) {
    start();
    ASSERT_NE(MainManager::instance, nullptr);
    AdNetwork::setLatency(AdKnobTarget::Rewarded, 3);
    MainManager::instance->GiveCoinsOnAd();
    advance(0.2);
    engine.loadSceneImmediate(kSceneLoading);
    advance(0.2);
    playRun(2, 5);
    for (int i = 0; i < 10; ++i) {
        AdNetwork::closeShowing();
        advance(0.5);
    }
    EXPECT_LE(Prefs::getInt("Coins"), 2000 + 1000) << "one grant at most";
}

// The wall clock moved by days, both ways, with the daily panel and the wheel open and
// after reopening the menu: the countdowns show sane texts and nothing is paid for free.
TEST_F(ServicesFaultTest, TheClockMovedByDaysBothWays) {
    for (double days : {3.0, -3.0, 400.0, -400.0}) {
        SCOPED_TRACE(days);
        start();
        ASSERT_NE(MainManager::instance, nullptr);
        MainManager::instance->SpinPanel();
        advance(0.5);
        const int coins = Prefs::getInt("Coins");
        WallClock::advance(days * 86400);
        advance(1);
        engine.loadSceneImmediate(kSceneMainMenu);
        advance(1);
        if (FortuneWheelManager::instance) {
            const UiText* t = FortuneWheelManager::instance->NextFreeTurnTimerText.get();
            if (t) {
                EXPECT_EQ(t->text.find('-'), std::string::npos) << "countdown: " << t->text;
            }
        }
        EXPECT_EQ(Prefs::getInt("Coins"), coins) << "moving the clock pays nothing by itself";
        WallClock::resetToReal();
    }
}

}  // namespace
}  // namespace lr::test
