// One run of the gameplay scene: entry, count-down, pause and focus, leaving,
// restarting, respawns, the camera shake, coins and the developer panel.
#include "run/level_manager.h"

#include "app/reflected_classes.h"
#include "hazards/police_car_manager.h"
#include "platform/core/application.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/services/ad_network.h"
#include "run/detail/run_text.h"
#include "run/translate.h"
#include "vehicle/player_car.h"
#include "shell/flow_world.h"
#include "vehicle/fuel_manager.h"

#include <fmt/format.h>

#include <climits>
#include <memory>
#include <optional>

namespace lr::test {
namespace {

// Drives one run of the gameplay scene from its entry onward and checks how it starts, stops,
// leaves and reloads. The scene reads the saved values as it is entered, so a test writes them
// first, then calls enter for the bare load or enterAndStart to wait out the count-down as well.
// Waits are in real time, which lets a test show that the scaled clock stands still under a pause
// or an ad. Static members such as CurrentLevel and countend outlive a scene load, unlike the
// LevelManager itself. The number formatting and Translate are tested apart, without the scene.
class RunTest : public FlowTest {
protected:
    RunTest() {
        // A later launch with the tutorial behind the player, unless a test says otherwise.
        Prefs::setInt("dailyon", 1);
        // With this key at 2 the tutorial counts as done. One test deletes it to get a run with
        // the tutorial still pending.
        Prefs::setInt("FirstTime", 2);
        LevelManager::isrestart = false;
        // The count of new endless runs is static, so it starts from zero here; otherwise the
        // exact counts in the restart test would depend on the tests before it.
        LevelManager::countend = 0;
    }

    // Loads the scene and runs a single frame, enough for the entry's own work but well short of
    // the start. It throws because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    LevelManager& enter() {
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        if (!LevelManager::instance) throw std::runtime_error("no LevelManager");
        return *LevelManager::instance;
    }
    /// Through the loading cover, the intro slide and the count-down.
    LevelManager& enterAndStart() {
        // The wait covers the whole count-down: the run has not started at 3.5 s but has by 4.5 s.
        LevelManager& lm = enter();
        advance(4.5);
        EXPECT_TRUE(Log::contains("Start Game Called"));
        return lm;
    }
    bool active(const Weak<Object>& o) {
        const Object* p = o.get();
        return p != nullptr && p->activeInHierarchy();
    }
};

// An absent key gives level 1, and any saved number is taken as it is.
TEST_F(RunTest, TheLevelNumberIsReadAtEveryEntry) {
    struct Case {
        int saved;  // -1: key absent
        int level;
    };
    for (const Case c : {Case{-1, 1}, Case{7, 7}, Case{40, 40}}) {
        SCOPED_TRACE(c.saved);
        // Clears the fixture's own values too, so dailyon has to be set again on the next line, or
        // the entry would count as a first launch.
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 1);
        if (c.saved >= 0) Prefs::setInt("CurrentLevel", c.saved);
        // A wrong number planted on purpose. The static member survives loads, so without it a
        // level left from the previous pass could hide an entry that reads nothing.
        LevelManager::CurrentLevel = 99;
        engine.loadSceneImmediate(kSceneGameplay);
        ASSERT_NE(LevelManager::instance, nullptr);
        EXPECT_EQ(LevelManager::Instance, LevelManager::instance);
        frames(1);
        EXPECT_EQ(LevelManager::CurrentLevel, c.level);
        EXPECT_EQ(textOf("LevelNo"), std::to_string(c.level));
        EXPECT_EQ(textOf("ModeTitle"), "Level");
    }
}

// On a first launch, dailyon 0, both endless and an absent mode end as campaign, and nothing
// counts as played. On a later launch the mode is left alone, an absent one stays absent, and only
// endless raises TimesPlayed.
TEST_F(RunTest, TheFirstLaunchTurnsAnEndlessRunIntoACampaignRun) {
    struct Case {
        int dailyon;
        int mode;  // -1: absent
        int modeAfter;
        int timesPlayedAfter;  // -1: absent
    };
    for (const Case c : {Case{0, 1, 2, -1}, Case{0, -1, 2, -1}, Case{1, 1, 1, 1}, Case{1, 2, 2, -1},
                         Case{1, -1, -1, -1}}) {
        SCOPED_TRACE(testing::Message() << "dailyon " << c.dailyon << " mode " << c.mode);
        Prefs::resetForTests();
        Prefs::setInt("FirstTime", 2);
        Prefs::setInt("dailyon", c.dailyon);
        Prefs::setInt("CurrentLevel", 6);
        if (c.mode >= 0) Prefs::setInt("CurrentMode", c.mode);
        enter();
        // Absent keys are turned into -1 before comparing, so a key that was never written is told
        // apart from one written as 0.
        EXPECT_EQ(Prefs::hasKey("CurrentMode") ? Prefs::getInt("CurrentMode") : -1, c.modeAfter);
        EXPECT_EQ(Prefs::hasKey("TimesPlayed") ? Prefs::getInt("TimesPlayed") : -1, c.timesPlayedAfter);
        // The campaign's level is read after the mode is settled.
        EXPECT_EQ(LevelManager::CurrentLevel, 6);
    }
}

// The limit is 4096 MB inclusive: 4095 still gives 30 frames a second and 4096 gives 60. The rate
// is chosen on entry, so the memory size is set before it.
TEST_F(RunTest, DeviceMemorySetsTheFrameRate) {
    for (const auto& [mb, fps] : {std::pair{4095, 30}, std::pair{4096, 60}, std::pair{512, 30}}) {
        Application::setDeviceMemoryMb(mb);
        enter();
        EXPECT_EQ(Application::targetFrameRate(), fps) << mb;
    }
}

TEST_F(RunTest, TheCountDownStartsTheRunByItself) {
    LevelManager& lm = enter();
    EXPECT_FALSE(active(lm.LoadingPanel)) << "the cover ends within a frame";
    EXPECT_FALSE(active(lm.SpawnerManager));
    EXPECT_FALSE(live(lm.trafficPooling).enabled());
    // Together with the next wait this brackets the start: still counting down at 3.5 s, running
    // by 4.5 s.
    advance(3.5);
    EXPECT_FALSE(Log::contains("Start Game Called"));
    EXPECT_TRUE(active(lm.CountDownPanel));
    advance(1.0);
    EXPECT_TRUE(Log::contains("Start Game Called"));
    EXPECT_TRUE(active(lm.SpawnerManager));
    EXPECT_TRUE(live(lm.trafficPooling).enabled());
    EXPECT_TRUE(active(lm.pauseButton));
    EXPECT_FALSE(Log::enabled()) << "the scene mutes the log; capture goes on";
    // The run clock counts from entry, count-down included.
    EXPECT_NEAR(lm.timeTookFloat, 4.5, 0.05);
    // The text shows whole seconds and drops the fraction, so about 4.5 s reads as 4.
    EXPECT_EQ(textOf("TimeTook"), "4 s");
}

// The run itself still starts, as enterAndStart checks. Only the pause button, the lane button and
// the traffic are held back, all of which a run without a pending tutorial gets at the start.
TEST_F(RunTest, APendingTutorialHoldsTheLaneButtonsAndTraffic) {
    Prefs::setInt("CurrentMode", 2);
    Prefs::deleteKey("FirstTime");
    LevelManager& lm = enterAndStart();
    EXPECT_FALSE(active(lm.pauseButton));
    EXPECT_FALSE(active(lm.RightButton));
    EXPECT_FALSE(live(lm.trafficPooling).enabled());
}

TEST_F(RunTest, PauseHoldsThroughAFocusLossAndGainUntilResume) {
    LevelManager& lm = enterAndStart();
    advance(0.5);
    ASSERT_GT(TrafficCar::findFirst() ? 1 : 0, 0) << "traffic is out";
    tapOn("pauseButton");
    EXPECT_TRUE(lm.isPaused);
    EXPECT_TRUE(active(lm.PausePanel));
    EXPECT_EQ(live(lm.MainCameraCompopnent).farClipPlane(), 1);
    // Without this check an empty list would let the loop below pass without looking at a single
    // car.
    EXPECT_FALSE(lm.trafficCars.empty());
    for (const auto& w : lm.trafficCars) EXPECT_TRUE(live(w).frozen());
    const float clock = lm.timeTookFloat;
    // Losing the focus also stops the clock, and regaining it starts the clock again. During a
    // pause that must not happen, so the time scale has to be 0 still after both.
    Application::notifyFocus(false);
    advance(1);
    Application::notifyFocus(true);
    advance(1);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(lm.timeTookFloat, clock);
    tapOn("ResumeButton");
    advance(0.5);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_GT(lm.timeTookFloat, clock);
    EXPECT_FALSE(active(lm.PausePanel));
    // The list holds weak handles, and half a second of driving may have removed a car, so expired
    // ones are passed over here. While paused each of them had to be alive.
    for (const auto& w : lm.trafficCars) {
        const TrafficCar* car = w.get();
        if (car) {
            EXPECT_FALSE(car->frozen());
        }
    }
}

TEST_F(RunTest, AFocusLossAloneStopsTheClockWithoutThePausePanel) {
    LevelManager& lm = enterAndStart();
    Application::notifyFocus(false);
    const float clock = lm.timeTookFloat;
    advance(1);
    EXPECT_EQ(lm.timeTookFloat, clock);
    EXPECT_FALSE(active(lm.PausePanel));
    // A focus loss stops time without entering the pause state, so regaining the focus is enough
    // to go on and no resume is needed.
    EXPECT_FALSE(lm.isGamePaused);
    Application::notifyFocus(true);
    advance(0.5);
    EXPECT_GT(lm.timeTookFloat, clock);
}

// A full-screen ad covers the run from its focus loss to its focus gain, and the run
// stands still all that while, whenever in a frame the loss is reported: between frames
// (the window's own focus), or while the frame runs, as the ad network's queue delivers
// it after the frame's time has begun. The paused player's stop outlasts the ad.
TEST_F(RunTest, AFullScreenAdStandsTheRunStillHoweverItsFocusLossArrives) {
    struct Case {
        const char* name;
        bool network;
        bool paused;
    };
    for (const Case c : {Case{"between frames", false, false}, Case{"from the ad network", true, false},
                         Case{"from the ad network, paused", true, true}}) {
        SCOPED_TRACE(c.name);
        Application::setInternetReachable(true);
        LevelManager& lm = enterAndStart();
        advance(1);
        if (c.paused) tapOn("pauseButton");
        std::shared_ptr<AppOpenAd> ad;
        if (c.network) {
            // Set before the load so that the ad shown later stays up for 2.5 s, as long as the
            // focus loss in the case without the network.
            AdNetwork::setCountdown(AdKnobTarget::AppOpen, 2.5);
            AppOpenAd::load("app-open", AdRequest{}, {}, [&ad](std::shared_ptr<AppOpenAd> a, std::optional<AdError>) {
                ad = std::move(a);
            });
            // Real time for the load to answer. In the paused case this also shows that loading an
            // ad does not depend on the scaled clock.
            advance(1.1);
            ASSERT_TRUE(ad);
        }
        const FuelManager& fuel = live(Weak<FuelManager>(FuelManager::instance));
        // If the tank were not being drained at all, an unchanged fuel figure below would prove
        // nothing about the standstill.
        ASSERT_TRUE(fuel.consumeFuel);
        const float clock = lm.timeTookFloat;
        const float tank = fuel.fuel;
        // All three figures are taken just before the ad and later compared for exact equality, so
        // even one frame of play slipping through would be noticed.
        const double gameTime = Time::time();
        if (c.network) {
            ad->show();
            // One counter serves both waits, first for the ad to appear and then for it to go, so
            // the two together end after 600 frames even if the ad never shows or never closes.
            int n = 0;
            for (; n < 600 && !AdNetwork::showing(); ++n) frames(1);
            for (; n < 600 && AdNetwork::showing(); ++n) frames(1);
            EXPECT_GT(n, 140) << "the ad stayed up 2.5 s";
        } else {
            Application::notifyFocus(false);
            advance(2.5);
            Application::notifyFocus(true);
        }
        EXPECT_EQ(lm.timeTookFloat, clock);
        EXPECT_EQ(fuel.fuel, tank);
        EXPECT_EQ(Time::time(), gameTime);
        advance(0.5);
        // Expects the clock to move exactly when the player had not paused. A paused run has to
        // stay at its old time after the ad as well.
        EXPECT_EQ(lm.timeTookFloat > clock, !c.paused) << "the run goes on once the ad has gone";
        EXPECT_EQ(Time::timeScale(), c.paused ? 0 : 1);
    }
}

// With isTutorial at 1, home skips the 7 s wait and goes to the loading scene at once. It also
// raises the mark to 2, so this route is taken only once.
TEST_F(RunTest, HomeRightAfterTheFirstClearGoesThroughTheLoadingScene) {
    Prefs::setInt("isTutorial", 1);
    LevelManager& lm = enterAndStart();
    lm.Home();
    frames(1);
    EXPECT_EQ(scene(), kSceneLoading);
    EXPECT_TRUE(LoadingManager::Gameplayloading2);
    EXPECT_EQ(Prefs::getInt("isTutorial"), 2);
}

// With isTutorial at 0 or 2 home takes the slow route and leaves the mark unchanged.
TEST_F(RunTest, HomeAtAnyOtherTimeWaitsSevenSecondsAndLoadsTheMenu) {
    for (int tutorial : {0, 2}) {
        SCOPED_TRACE(tutorial);
        Prefs::setInt("isTutorial", tutorial);
        Prefs::setInt("CurrentLevel", 5);
        enterAndStart();
        tapOn("pauseButton");
        tapOn("PauseHomeButton");
        // The 7 s wait follows a pause, and the menu must not inherit a stopped clock, so the
        // scale is back at 1 as soon as home is pressed.
        EXPECT_EQ(Time::timeScale(), 1) << "leaving unfreezes the clock";
        advance(6.9);
        EXPECT_EQ(scene(), kSceneGameplay);
        advance(0.2);
        EXPECT_EQ(scene(), kSceneMainMenu);
        // The instance goes with its scene, while the static level number is still there in the
        // menu.
        EXPECT_EQ(LevelManager::instance, nullptr);
        EXPECT_EQ(LevelManager::CurrentLevel, 5);
        EXPECT_EQ(Prefs::getInt("isTutorial"), tutorial);
    }
}

// countend counts new endless runs and TimesPlayed counts entries. A restart raises only the
// second, because isrestart tells the next entry to leave countend alone, and that entry lowers
// the flag again.
TEST_F(RunTest, ARestartIsNotANewEndlessRunButHomeThenANewRunIs) {
    Prefs::setInt("CurrentMode", 1);
    Prefs::setInt("isTutorial", 1);
    LevelManager& lm = enterAndStart();
    EXPECT_EQ(LevelManager::countend, 1);
    EXPECT_EQ(Prefs::getInt("TimesPlayed"), 1);
    lm.Restart();
    EXPECT_TRUE(LevelManager::isrestart);
    advance(7.1);
    EXPECT_EQ(scene(), kSceneGameplay);
    ASSERT_NE(LevelManager::instance, nullptr);
    // Read through the static instance, because the reload has destroyed the object that lm refers
    // to.
    EXPECT_LT(LevelManager::instance->timeTookFloat, 1) << "a fresh run";
    EXPECT_EQ(LevelManager::countend, 1);
    EXPECT_FALSE(LevelManager::isrestart);
    EXPECT_EQ(Prefs::getInt("TimesPlayed"), 2) << "every entry in endless counts as played";
    // At 1, home would go through the loading scene instead of waiting 7 s for the menu, and the
    // checks that follow would not fit.
    Prefs::setInt("isTutorial", 2);
    LevelManager::instance->Home();
    advance(7.1);
    EXPECT_EQ(scene(), kSceneMainMenu);
    // The bare entry is enough here, since countend rises on entry and not at the end of the
    // count-down.
    enter();
    EXPECT_EQ(LevelManager::countend, 2);
}

// The crashes come at 0 s and 0.5 s with a respawn time of 2 s, so the car returns at 2 s and
// again at 2.5 s. The checks fall at 2.1 s and 2.6 s, and the count of live routines drops by one
// each time.
TEST_F(RunTest, TwoCrashesWithinOneRespawnTimeEachBringTheCarBack) {
    LevelManager& lm = enterAndStart();
    lm.respawnTime = 2;
    VehicleController* car = VehicleController::activePlayerVehicle();
    ASSERT_NE(car, nullptr);
    const Vec3 shown = car->transform().localScale();
    // Each crash also sends the police away on a routine of its own; count only the run's.
    if (PoliceCarManager* police = PoliceCarManager::instance) police->gameObject().setActive(false);
    const std::size_t before = engine.liveRoutines();
    lm.Respawn();
    advance(0.5);
    lm.Respawn();
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_EQ(engine.liveRoutines(), before + 2);
    // Real time: a pause does not hold the return.
    lm.Pause();
    advance(1.6);
    EXPECT_TRUE(car->gameObject().activeSelf());
    EXPECT_EQ(engine.liveRoutines(), before + 1);
    // The first return has already shown the car, so it is hidden by hand; otherwise the second
    // return would leave nothing to see.
    car->gameObject().setActive(false);
    advance(0.5);
    EXPECT_TRUE(car->gameObject().activeSelf()) << "the second crash's own wait ends";
    EXPECT_EQ(engine.liveRoutines(), before);
    lm.Resume();
    advance(0.3);
    // Compares with the size noted before the first crash: after two overlapping returns the car
    // must not be left larger or smaller than it was.
    EXPECT_NEAR(glm::length(car->transform().localScale() - shown), 0, 1e-4);
}

TEST_F(RunTest, TheShakeEndsWithTheFollowOffsetAtZero) {
    LevelManager& lm = enterAndStart();
    CarCamera& cam = live(lm.carCamera);
    lm.ShakeCamera();
    advance(0.1);
    EXPECT_GT(glm::length(cam.followOffset), 0);
    advance(0.25);
    // Compared exactly, not nearly. Any rest left in the offset would stay as a lasting shift of
    // the camera, and repeated shakes could add up.
    EXPECT_EQ(cam.followOffset, Vec3(0));
}

// An absent balance counts as 1, so 100 gives 101, while a stored 0 stays 0. Sums beyond the int
// range stop at its ends: INT_MAX - 5 plus 100 gives INT_MAX.
TEST_F(RunTest, GiveCoinsReadsAbsentAsOneAndSaturates) {
    LevelManager& lm = enter();
    struct Case {
        int saved;  // -1: absent
        int amount;
        int after;
    };
    for (const Case c : {Case{-1, 100, 101}, Case{-500, 200, -300}, Case{INT_MAX - 5, 100, INT_MAX},
                         Case{INT_MIN + 5, -100, INT_MIN}, Case{0, 0, 0}}) {
        // Only -1 stands for an absent key here. Other negative numbers are real balances and are
        // stored as given.
        if (c.saved == -1) Prefs::deleteKey("Coins");
        else Prefs::setInt("Coins", c.saved);
        lm.GiveCoins(c.amount);
        EXPECT_EQ(Prefs::getInt("Coins"), c.after) << c.saved << " + " << c.amount;
    }
}

TEST_F(RunTest, TheDeveloperPanelOpensAtTheTwentyFirstTapAndListsLiveFields) {
    // Has to come before the panel opens, as the listing is expected to name the class and its
    // fields.
    registerReflectedClasses();
    LevelManager& lm = enterAndStart();
    for (int i = 0; i < 20; ++i) tapOn("DebugButton");
    EXPECT_FALSE(active(lm.DebugModePanel));
    tapOn("DebugButton");
    EXPECT_TRUE(active(lm.DebugModePanel));
    const std::string listing = textOf("DebugModeText");
    EXPECT_NE(listing.find("LevelManager\n"), std::string::npos);
    EXPECT_NE(listing.find("  DebugModeCounter: 21\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("LoadingPanel"), std::string::npos) << "scene references are left out";
    advance(0.5);
    tapOn("DebugButton");
    // The opening tap is not a toggle. Tap 22 leaves the panel open, and the listing is written
    // anew with the higher count.
    EXPECT_TRUE(active(lm.DebugModePanel)) << "it stays up";
    EXPECT_NE(textOf("DebugModeText").find("  DebugModeCounter: 22\n"), std::string::npos);
}

TEST_F(RunTest, TheEndScreensShowTheRunsFigures) {
    LevelManager& lm = enterAndStart();
    advance(2);
    lm.RefreshEveryPlayerStat();
    // The figure is the car's own record of the kilometres driven, in two decimals.
    const PlayerHandler* record = PlayerCar::instance ? PlayerCar::instance->playerHandler.get() : nullptr;
    ASSERT_NE(record, nullptr);
    // At two decimals anything shorter would read 0.00, and the comparison below could pass on a
    // figure that never changed.
    ASSERT_GT(record->distance(), 0.005f) << "the car has driven";
    EXPECT_EQ(textOf("DistanceText"), fmt::format("{:.2f}KM", record->distance()));
    EXPECT_NE(textOf("ScoreText"), "0");
    EXPECT_EQ(textOf("CoinsText"), "0");
}

// Ties round away from zero: 0.125 and 2.5 are exact in binary and become 0.13 and 3. A value
// stored slightly below a tie goes down, and a carry may add a digit, as in 10.00. Large floats
// are written out without an exponent.
TEST(RunText, NumbersAsTheEndScreensWriteThem) {
    EXPECT_EQ(run_text::fixed(0.125, 2), "0.13");
    EXPECT_EQ(run_text::fixed(1.005, 2), "1.00") << "1.005 is just below in binary";
    EXPECT_EQ(run_text::fixed(9.996, 2), "10.00");
    EXPECT_EQ(run_text::fixed(9.995f, 2), "9.99") << "the float is just below";
    EXPECT_EQ(run_text::fixed(2.5, 0), "3");
    EXPECT_EQ(run_text::fixed(0, 2), "0.00");
    EXPECT_EQ(run_text::defaultFloat(12.5f), "12.5");
    EXPECT_EQ(run_text::defaultFloat(1234567.f), "1234567");
    EXPECT_EQ(run_text::defaultFloat(0.f), "0");
}

class TranslateTest : public WorldTest {};

// Turned 90 degrees about y, the object's own z axis points along world x, so zSpeed shows up in
// x. The move is 1 per step and not per second: 50 steps give 50, and 25 steps at half time scale
// give 25 more.
TEST_F(TranslateTest, MovesAFixedAmountPerStepAlongItsOwnAxes) {
    Object& o = Object::create("Roads");
    o.transform.setLocalEulerAngles(Vec3(0, 90, 0));
    auto& t = o.addComponent<Translate>();
    t.zSpeed = 1;
    EXPECT_EQ(Translate::instance, &t);
    advance(1);  // 50 steps
    EXPECT_NEAR(o.transform.position().x, 50, 0.01);
    EXPECT_NEAR(o.transform.position().z, 0, 0.01);
    engine.setTimeScale(0.5f);
    advance(1);  // 25 steps, each still a full move
    EXPECT_NEAR(o.transform.position().x, 75, 0.01);
    t.setEnabled(false);
    // Full speed is restored first, so the standstill that follows can come only from the disabled
    // component.
    engine.setTimeScale(1);
    advance(1);
    EXPECT_NEAR(o.transform.position().x, 75, 0.01);
}

// Off is checked for exact equality, since a single further step would already move the roads, and
// on again must carry them forward from the same place.
TEST_F(RunTest, SetAllRoadsTranslateSwitchesTheRoadsMotion) {
    LevelManager& lm = enter();
    Object& roads = live(lm.AllRoadsObject);
    lm.SetAllRoadsTranslate(false);
    const float z = roads.transform.position().z;
    advance(0.5);
    EXPECT_EQ(roads.transform.position().z, z);
    lm.SetAllRoadsTranslate(true);
    advance(0.5);
    EXPECT_GT(roads.transform.position().z, z);
}

}  // namespace
}  // namespace lr::test

namespace lr::test {
namespace {

// A run at 60 frames a second over 50 Hz steps: the car is drawn further up the road at
// every frame, and the camera that follows it with it, so the road never stands still
// for a frame while the car drives.
TEST_F(RunTest, TheDrivingCarIsDrawnFurtherOnAtEveryFrame) {
    LevelManager& lm = enterAndStart();
    VehicleController* car = VehicleController::activePlayerVehicle();
    ASSERT_NE(car, nullptr);
    const Object* cam = lm.MainCamera.get();
    ASSERT_NE(cam, nullptr);
    advance(1.0);  // up to speed
    ASSERT_GT(car->speed(), 20.f);
    // Three positions are followed: the car as drawn, the camera, and the car's own transform.
    // Only the first two have to grow on every frame.
    float carZ = engine.drawnPosition(car->transform()).z, camZ = cam->transform.position().z;
    int steppedRepeats = 0;
    float steppedZ = car->transform().position().z;
    for (int i = 0; i < 120; ++i) {
        engine.tick(1.0 / 60);
        const float z = engine.drawnPosition(car->transform()).z;
        const float c = cam->transform.position().z;
        EXPECT_GT(z, carZ) << "frame " << i << " drew the car where the last one did";
        EXPECT_GT(c, camZ) << "frame " << i << " left the camera (and so the road) where it was";
        carZ = z;
        camZ = c;
        // 120 frames at 60 a second last 2 s and hold 100 steps, so about 20 frames pass without a
        // step. Those are the frames in which the car would seem to stand still if it were drawn
        // at its stepped position.
        if (car->transform().position().z == steppedZ) ++steppedRepeats;
        steppedZ = car->transform().position().z;
    }
    EXPECT_GE(steppedRepeats, 15) << "the simulation still moves the car in steps";
}

}  // namespace
}  // namespace lr::test
