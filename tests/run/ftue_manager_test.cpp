// The first-time tutorial in the real gameplay scene: its steps and prompts, the time
// scale a prompt holds through focus changes, the presses, the restart after a dry tank,
// and the launches after it.
#include "run/ftue_manager.h"

#include "platform/core/application.h"
#include "platform/kits/racing.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"
#include "vehicle/controller_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lr::test {
namespace {

constexpr float kPrompt = 0.001f;

class FtueTest : public FlowTest {
protected:
    FtueTest() {
        // A fresh install's first level: the first launch has no "dailyon" and no
        // "FirstTime", and the run turns the mode into the campaign.
        Prefs::setInt("dailyon", 0);
        FTUEManager::MytimeScale = 1;
        LevelManager::isrestart = false;
    }
    // The scale is kept for the process: a later test must not start inside a prompt.
    ~FtueTest() override { FTUEManager::MytimeScale = 1; }

    /// Enters the level and plays through the cover, the intro and the count-down.
    LevelManager& enterAndStart() {
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        advance(4.5);
        if (!LevelManager::instance || !Log::contains("Start Game Called")) throw std::runtime_error("no start");
        return *LevelManager::instance;
    }
    FTUEManager& ftue() { return live(Weak<FTUEManager>(FTUEManager::instance)); }
    bool active(const Weak<Object>& o) {
        const Object* p = o.get();
        return p != nullptr && p->activeInHierarchy();
    }
    /// Taps a lane button the way a finger does: press, then release.
    void pressLane(const Weak<Object>& button) {
        EXPECT_EQ(UiInput::press(live(button)), TapRefusal::None);
        frames(1);
        UiInput::release(live(button));
    }
    /// Live copies named `name` that the tutorial placed (height 1; the pools use 0.6).
    std::vector<Vec3> placed(const std::string& name) {
        std::vector<Vec3> at;
        for (Object* o : engine.findAll(name))
            if (o->activeInHierarchy() && std::abs(o->transform.position().y - 1) < 1e-4f)
                at.push_back(o->transform.position());
        return at;
    }
    static std::vector<float> xs(const std::vector<Vec3>& at) {
        std::vector<float> x;
        for (const Vec3& p : at) x.push_back(p.x);
        std::sort(x.begin(), x.end());
        return x;
    }
    /// From the start of play to the right prompt: 3 s, the cans, 1.5 s.
    void toRightPrompt() { advance(4.6); }
    void failTheRunDry() {
        live(Weak<FuelManager>(FuelManager::instance)).fuel = 0;
        advance(0.2);
    }
};

TEST_F(FtueTest, AFreshInstallPlaysTheWholeTutorialAndMarksItDone) {
    LevelManager& lm = enterAndStart();
    FTUEManager& f = ftue();
    EXPECT_TRUE(Log::contains("Starting FTUE"));
    EXPECT_TRUE(active(Weak<Object>(&f.gameObject())));
    EXPECT_FALSE(active(lm.PauseButton));
    EXPECT_FALSE(active(lm.RightButton));
    EXPECT_FALSE(active(lm.LeftButton));
    EXPECT_TRUE(live(Weak<FuelManager>(FuelManager::instance)).consumeFuel);
    EXPECT_FALSE(live(lm.trafficPooling).enabled());
    EXPECT_TRUE(placed("FuelCopy").empty());

    advance(3.1);
    const float carZ = PlayerCar::instance->transform().position().z;
    const auto cans = placed("FuelCopy");
    EXPECT_EQ(xs(cans), (std::vector<float>{3, 5.5f}));
    for (const Vec3& c : cans) EXPECT_GT(c.z, carZ);
    EXPECT_FALSE(active(f.FTUEHAND1));

    advance(1.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt);
    EXPECT_FLOAT_EQ(FTUEManager::MytimeScale, kPrompt);
    EXPECT_TRUE(active(f.FTUEHAND1));
    EXPECT_TRUE(active(lm.RightButton));
    EXPECT_FALSE(active(lm.LeftButton));
    EXPECT_TRUE(live(Weak<ControllerManager>(ControllerManager::instance)).canUseControls);

    pressLane(lm.RightButton);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(active(f.FTUEHAND1));
    EXPECT_TRUE(f.canShowCoins);
    // A second press changes lanes again but takes no further tutorial step.
    advance(0.5);
    pressLane(lm.RightButton);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    advance(1.2);
    EXPECT_EQ(xs(placed("CoinCopy")), (std::vector<float>{0, 0, 0}));
    EXPECT_FALSE(active(f.FTUEHAND2));

    advance(1.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt);
    EXPECT_TRUE(active(f.FTUEHAND2));
    EXPECT_TRUE(active(lm.LeftButton));
    EXPECT_FLOAT_EQ(live(Weak<FuelManager>(FuelManager::instance)).HighSpeedConsumtionRate, 0.5f);
    EXPECT_FALSE(Prefs::hasKey("FirstTime"));

    pressLane(lm.LeftButton);
    EXPECT_EQ(Prefs::getInt("FirstTime", -1), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(active(f.FTUEHAND2));
    EXPECT_TRUE(placed("NitroCopy").empty());

    advance(1.6);
    const float nitroCarZ = PlayerCar::instance->transform().position().z;
    const auto nitro = placed("NitroCopy");
    ASSERT_EQ(nitro.size(), 15u);
    EXPECT_EQ(xs(nitro), (std::vector<float>{-4.5f, -4.5f, -4.5f, -2, -2, -2, 1, 1, 1, 3, 3, 3, 6, 6, 6}));
    float nearest = nitro.front().z;
    for (const Vec3& n : nitro) nearest = std::min(nearest, n.z);
    EXPECT_NEAR(nearest - nitroCarZ, f.NitroDistanceToPlayer, 5.f) << "the first row, less the last frames' drive";
    EXPECT_TRUE(live(lm.trafficPooling).enabled());
    EXPECT_TRUE(Log::contains("TutorialEnd CALLED"));
    EXPECT_FALSE(active(lm.PauseButton));
    EXPECT_EQ(Prefs::getInt("FirstTime", -1), 0);

    // No longer pending: the controller forces 1 and a focus loss stops the clock.
    Time::setTimeScale(0.5f);
    advance(0.1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    Application::notifyFocus(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    Application::notifyFocus(true);
}

TEST_F(FtueTest, APromptWaitsWithoutAPressAndKeepsItsScaleThroughFocusChanges) {
    struct Case {
        const char* name;
        bool leftPrompt;
    };
    for (const Case c : {Case{"right prompt", false}, Case{"left prompt", true}}) {
        SCOPED_TRACE(c.name);
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 0);
        FTUEManager::MytimeScale = 1;
        LevelManager& lm = enterAndStart();
        toRightPrompt();
        if (c.leftPrompt) {
            pressLane(lm.RightButton);
            advance(3.1);
        }
        FTUEManager& f = ftue();
        const Weak<Object>& hand = c.leftPrompt ? f.FTUEHAND2 : f.FTUEHAND1;
        ASSERT_TRUE(active(hand));
        const float fuel = live(Weak<FuelManager>(FuelManager::instance)).fuel;

        advance(15);
        EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt);
        EXPECT_TRUE(active(hand));
        EXPECT_EQ(c.leftPrompt ? f.canShowNitro : f.canShowCoins, false);
        EXPECT_TRUE(placed(c.leftPrompt ? "NitroCopy" : "CoinCopy").empty());
        EXPECT_NEAR(live(Weak<FuelManager>(FuelManager::instance)).fuel, fuel, 0.05f);

        // Focus changes keep the prompt's scale, whatever ran in between.
        Application::notifyFocus(false);
        EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt);
        Time::setTimeScale(1);
        Application::notifyFocus(true);
        EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt);
        advance(1);
        EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt);
        EXPECT_TRUE(active(hand));
    }
}

// The tank can only run dry during a prompt (the other steps last seconds), and the
// step that finds it dry comes at the prompt's scale. From the fail on, the run is over:
// its screen, a restart and the way home run at the normal scale, never at the prompt's
// thousandth, and the next run's tutorial starts afresh.
TEST_F(FtueTest, ARunGoneDryDuringAPromptEndsAtTheNormalScaleAndTheNextRunStartsAfresh) {
    constexpr double kLongFrame = Engine::kMaxDeltaTime;  // the most real time one frame takes
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "home");
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 0);
        FTUEManager::MytimeScale = 1;
        LevelManager& lm = enterAndStart();
        toRightPrompt();
        ASSERT_TRUE(active(ftue().FTUEHAND1));
        failTheRunDry();
        for (int i = 0; i < 100 && !active(lm.LevelFailPanel); ++i) frames(1, kLongFrame);
        ASSERT_TRUE(active(lm.LevelFailPanel));
        EXPECT_FALSE(Prefs::hasKey("FirstTime"));
        advance(1);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the fail screen runs at the normal scale";
        EXPECT_FLOAT_EQ(FTUEManager::MytimeScale, 1);
        // Focus changes on the fail screen follow the normal rule, not the prompt's.
        Application::notifyFocus(false);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
        Application::notifyFocus(true);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);

        if (!restart) {
            lm.Home();
            advance(7.2);
            EXPECT_EQ(scene(), kSceneMainMenu) << "home waits 7 s, not hours";
            continue;
        }
        // A handle, not the address: the new scene's manager may be built where the old one was.
        const Weak<FTUEManager> before(FTUEManager::instance);
        lm.Restart();
        Log::clearCapture();
        advance(7.2);
        EXPECT_EQ(before.get(), nullptr) << "the restart reloads the scene in 7 s";
        ASSERT_NE(LevelManager::instance, nullptr);
        advance(4.6);
        ASSERT_TRUE(Log::contains("Starting FTUE")) << "the next run's count-down at the normal scale";
        EXPECT_FLOAT_EQ(FTUEManager::MytimeScale, 1);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        FTUEManager& f = ftue();
        EXPECT_FALSE(f.hasMovedRight);
        EXPECT_FALSE(f.canmovedRightFirstTime);
        EXPECT_FALSE(active(LevelManager::instance->RightButton));
        EXPECT_NEAR(live(Weak<FuelManager>(FuelManager::instance)).fuel, 23, 0.5f);
        toRightPrompt();
        EXPECT_TRUE(active(f.FTUEHAND1)) << "the tutorial runs again, prompt and all";
        EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt);
    }
}

// The pause button shows during the count-down, before the tutorial hides it. A pause
// there holds through focus changes until Resume, though the tutorial is pending.
TEST_F(FtueTest, APauseDuringTheFirstCountDownHoldsThroughFocusChangesUntilResume) {
    engine.loadSceneImmediate(kSceneGameplay);
    frames(1);
    advance(2);
    ASSERT_FALSE(Log::contains("Start Game Called"));
    LevelManager& lm = *LevelManager::instance;
    tapOn("pauseButton");
    ASSERT_TRUE(lm.isGamePaused);
    const float clock = lm.timeTookFloat;
    for (const bool gained : {false, true}) {
        Application::notifyFocus(gained);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0) << (gained ? "gained" : "lost");
        advance(3);
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(active(lm.PausePanel));
    EXPECT_TRUE(lm.isGamePaused);
    EXPECT_EQ(lm.timeTookFloat, clock);
    EXPECT_FALSE(Log::contains("Start Game Called")) << "no run starts behind the pause panel";

    tapOn("ResumeButton");
    advance(3);
    EXPECT_TRUE(Log::contains("Start Game Called"));
    EXPECT_TRUE(Log::contains("Starting FTUE"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// Until the nitro step the tutorial's road has no traffic: the pool is off, and a nitro
// bottle of the normal pickups, which half of these seeds bring in the fuel step, makes
// no extra cars.
TEST_F(FtueTest, TheTutorialRoadHasNoTrafficBeforeTheNitroStep) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 0);
        FTUEManager::MytimeScale = 1;
        Random::global().reseed(seed);
        LevelManager& lm = enterAndStart();
        std::size_t most = 0;
        auto watch = [&](double seconds) {
            for (double t = 0; t < seconds; t += 1.0 / 60) {
                frames(1);
                most = std::max(most, live(lm.trafficPooling).activeCount());
            }
        };
        watch(4.6);
        ASSERT_TRUE(active(ftue().FTUEHAND1));
        pressLane(lm.RightButton);
        watch(3.1);
        ASSERT_TRUE(active(ftue().FTUEHAND2));
        pressLane(lm.LeftButton);
        watch(1.4);
        EXPECT_FALSE(live(lm.trafficPooling).enabled());
        EXPECT_EQ(most, 0u) << "traffic before the nitro step";
        watch(0.3);
        EXPECT_TRUE(live(lm.trafficPooling).enabled());
        watch(1);
        EXPECT_GT(live(lm.trafficPooling).activeCount(), 0u) << "the nitro step brings the traffic";
    }
}

TEST_F(FtueTest, TheTutorialNeverRunsAgainOnTheNextLaunch) {
    // The first launch ends the tutorial (0); every later launch's splash writes 2.
    Prefs::setInt("firstTime", 1);
    Prefs::setInt("FirstTime", 0);
    engine.loadSceneImmediate(kSceneSplash);
    advance(7.2);
    EXPECT_EQ(Prefs::getInt("FirstTime", -1), 2);

    for (int saved : {0, 2}) {
        SCOPED_TRACE(saved);
        Prefs::setInt("FirstTime", saved);
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("CurrentMode", 2);
        Prefs::setInt("CurrentLevel", 1);
        Log::clearCapture();
        LevelManager& lm = enterAndStart();
        EXPECT_FALSE(Log::contains("Starting FTUE"));
        EXPECT_FALSE(active(Weak<Object>(&ftue().gameObject())));
        EXPECT_TRUE(active(lm.RightButton));
        EXPECT_TRUE(active(lm.LeftButton));
        EXPECT_TRUE(active(lm.pauseButton));
        advance(6);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(placed("FuelCopy").empty());
        EXPECT_EQ(Prefs::getInt("FirstTime", -1), saved);
    }
}

}  // namespace
}  // namespace lr::test
